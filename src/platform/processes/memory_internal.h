#pragma once
// The allocator of the page blocks and the free-memory figure, put into states the
// program never meets: an allocation that fails, a figure of the tests' choice.

#include <cstdint>

void FailAllocationsAfter(int allowed);  // AllocateBlock fails after `allowed` more successes (negative: never)
void SetLargestFreeBlockForTesting(int64_t bytes);  // LargestFreeBlock reports `bytes` (negative: the real figure)
