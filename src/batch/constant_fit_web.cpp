// The web build has no NLopt, and so no local search: --fit says so and ends, F in the
// Constants window says so and the program goes on.
#include "batch/constant_fit.h"

#include "platform/console/console.h"
#include "platform/errors/runtime_error.h"

uint64_t DefaultFitEvaluations(size_t entries) { return 1000 + 200 * static_cast<uint64_t>(entries); }

std::string_view MissingFitNote() { return "The web build has no fit: it lacks the local search of NLopt"; }

std::string_view MissingFitRefusal() {
    return "a fit (--fit, and --mcmc after it) needs the local search of NLopt, which the web build lacks";
}

FitResult FitEntries(PayoffPoints&, std::span<const double>, const FitSettings&, const FitWatch&) {
    ConsoleWriteErrorLine(
        "ethnosim: a fit (--fit, and --mcmc after it) needs the local search of NLopt, which the web "
        "build lacks");
    EndProgram(1);
}
