#pragma once
// Memory as the program sees it: the largest free block, and the 32768-byte blocks of the
// printer page.

#include <cstddef>
#include <cstdint>

int64_t LargestFreeBlock();            // bytes the program could still obtain
uint8_t* AllocateBlock(size_t bytes);  // nullptr when the memory cannot be obtained
void ReleaseBlock(uint8_t* block);     // gives a block from AllocateBlock back
