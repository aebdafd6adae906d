#include "platform/processes/memory.h"
#include "platform/processes/memory_internal.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct MemoryState {
    int allocationsAllowed = -1;       // negative: the allocator never fails on purpose
    int64_t largestFreeOverride = -1;  // negative: measure
};

MemoryState Memory;

// MemAvailable of /proc/meminfo, in bytes: the kernel's estimate of what can still be
// obtained without swapping, the nearest thing here to a largest free block.
int64_t MeasureAvailableMemory() {
    FILE* file = std::fopen("/proc/meminfo", "r");
    if (file == nullptr) return INT64_MAX;
    char line[256];
    long long kilobytes = -1;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (std::sscanf(line, "MemAvailable: %lld kB", &kilobytes) == 1) break;
    }
    std::fclose(file);
    return kilobytes < 0 ? INT64_MAX : static_cast<int64_t>(kilobytes) * 1024;
}

}  // namespace

int64_t LargestFreeBlock() {
    return Memory.largestFreeOverride >= 0 ? Memory.largestFreeOverride : MeasureAvailableMemory();
}

uint8_t* AllocateBlock(size_t bytes) {
    if (Memory.allocationsAllowed == 0) return nullptr;
    if (Memory.allocationsAllowed > 0) --Memory.allocationsAllowed;
    return static_cast<uint8_t*>(std::malloc(bytes));
}

void ReleaseBlock(uint8_t* block) { std::free(block); }

// For the tests: the block allocator fails
// after `allowed` more successes, and LargestFreeBlock reports a figure of their choice.
void FailAllocationsAfter(int allowed) { Memory.allocationsAllowed = allowed; }

void SetLargestFreeBlockForTesting(int64_t bytes) { Memory.largestFreeOverride = bytes; }
