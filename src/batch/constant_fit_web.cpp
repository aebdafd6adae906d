// The web build has no NLopt, and so no local search: a fit says so and ends.
#include "batch/constant_fit.h"

#include "platform/console/console.h"
#include "platform/errors/runtime_error.h"

uint64_t DefaultFitEvaluations(size_t entries) { return 1000 + 200 * static_cast<uint64_t>(entries); }

FitResult FitEntries(PayoffPoints&, std::span<const double>, const FitSettings&, const FitWatch&) {
    ConsoleWriteErrorLine(
        "ethnosim: a fit (--fit, --mcmc, F in the Constants window) needs the local search of "
        "NLopt, which the web build lacks");
    EndProgram(1);
}
