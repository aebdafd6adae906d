#pragma once
// Memory as the program sees it: the largest free block, and the 32768-byte blocks of the
// printer page. Tests can make the block allocator fail and set the free-block figure.

#include <cstddef>
#include <cstdint>

int64_t LargestFreeBlock();               // bytes the program could still obtain
uint8_t* AllocateBlock(size_t bytes);     // nullptr when the memory cannot be obtained
void ReleaseBlock(uint8_t* block);        // gives a block from AllocateBlock back

// Tests: fail every AllocateBlock after `allowed` more successes (negative: never fail).
void FailAllocationsAfter(int allowed);
// Tests: make LargestFreeBlock report `bytes` (negative: measure the real figure).
void SetLargestFreeBlockForTesting(int64_t bytes);
