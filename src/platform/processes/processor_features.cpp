/*
 * Asks the running machine for its vector units and usable core count.
 */
#include "platform/processes/processor_features.h"

#include <sched.h>

#include <algorithm>
#include <thread>

bool ProcessorHasAvx2() { return __builtin_cpu_supports("avx2"); }

bool ProcessorHasAvx512f() { return __builtin_cpu_supports("avx512f"); }

uint32_t ProcessorCoresAvailable() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
        return static_cast<uint32_t>(CPU_COUNT(&cores));
    }
    // Reached when the affinity mask cannot be read; hardware_concurrency may return 0, hence the
    // 1.
    return std::max(1u, std::thread::hardware_concurrency());
}
