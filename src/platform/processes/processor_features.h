#pragma once
// What the processor the program runs on offers: its vector units and the cores the
// program may take. The web build's machine is WebAssembly's, with neither vector unit,
// and one thread this far.

#include <cstdint>

bool ProcessorHasAvx2();
bool ProcessorHasAvx512f();
uint32_t ProcessorCoresAvailable();  // the processors this program may run on, at least 1
