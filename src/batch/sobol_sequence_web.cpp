// The web build has no GSL, and so no Sobol' sequence: --sobol says so and ends.
#include "batch/sobol_sequence.h"

#include "platform/console/console.h"
#include "platform/errors/runtime_error.h"

uint32_t MaxSobolDimensions() { return 40; }

std::vector<double> SobolPoints(uint32_t, uint64_t) {
    ConsoleWriteErrorLine("ethnosim: --sobol needs the Sobol' sequence of GSL, which the web build lacks");
    EndProgram(1);
}
