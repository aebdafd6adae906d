// WebAssembly's machine has no x86 vector units, so a group of runs takes the portable
// lanes; its cores are those the browser or Node says the host has.
#include "platform/processes/processor_features.h"

#include <emscripten/threading.h>

bool ProcessorHasAvx2() { return false; }

bool ProcessorHasAvx512f() { return false; }

uint32_t ProcessorCoresAvailable() {
    const int cores = emscripten_num_logical_cores();
    return cores > 0 ? static_cast<uint32_t>(cores) : 1;
}
