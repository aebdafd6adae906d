/*
 * Turns the marked entries and the observations into a posterior chain, and the chain's later
 * positions into the runs behind the bands. RunPosteriorChain takes the same inputs as the fit,
 * gets the payoff at the start, runs the chain and sets the bands last, so a refusal on the way
 * leaves them as they were. The two text functions word the chain's progress and its outcome.
 */
#include "commands/uncertain_chain.h"

#include <algorithm>
#include <new>
#include <span>
#include <vector>

#include "batch/payoff_points.h"
#include "commands/uncertain_fit.h"
#include "commands/uncertainty.h"

namespace {

constexpr const char* NoMemoryForChainNote = "No memory for the chain";
constexpr const char* NoSigmaNote = "No chain: the payoff of the values in force is 0 or inf";

// The draws after the burn-in whose runs make the bands: the last positions, at most PosteriorBandRuns.
uint64_t PosteriorSamples(const ChainRun& run) {
    // With 16 walkers, 100 steps after the burn-in give 1600 positions, cut to PosteriorBandRuns;
    // 50 steps give 800, all used.
    return std::min<uint64_t>(run.summary.steps * run.chain.walkers, PosteriorBandRuns);
}

}  // namespace

bool RunPosteriorChain(ProgramState& program, const ChainWatch& watch, ChainRun& run, std::string& note) {
    FitInputs inputs;
    if (!TakeFitInputs(program, inputs, note)) return false;
    const ChainRequest request{ChainSteps, 0, 0, ChainSeed, ChainSteps / 2};
    try {
        PayoffPoints payoffs(program.CurrentModel, inputs.data, program.Uncertain.ranges, inputs.settings);
        double startPayoff = 0;
        // The chain's sigma comes from this payoff, so it is evaluated first, as a single point.
        payoffs.Evaluate(inputs.start, std::span<double>(&startPayoff, 1));
        std::string error;  // the command line's words, of --sigma: the window has none
        if (!MakeChainRun(request, payoffs, inputs.start, startPayoff, run, error, watch)) {
            note = NoSigmaNote;
            return false;
        }
    } catch (const std::bad_alloc&) {
        note = NoMemoryForChainNote;
        return false;
    }
    // Stopping is no failure in itself: a chain stopped after its burn-in still gives bands, from
    // the positions it has.
    if (PosteriorSamples(run) == 0) {
        note = "Chain stopped by Esc before its burn-in of " + std::to_string(request.burnIn) + " steps ended";
        return false;
    }
    SetPosteriorBands(program.Uncertain, PosteriorDesign(run.chain, PosteriorSamples(run)));
    return true;
}

std::string ChainProgressText(size_t entries, const ChainProgress& progress) {
    return "Chain of " + std::to_string(entries) + (entries == 1 ? " entry" : " entries") + ": step " +
           std::to_string(progress.step) + " of " + std::to_string(progress.steps) + ", " +
           std::to_string(progress.evaluations) + " evaluations";
}

std::string ChainOutcomeText(const ChainRun& run) {
    const std::string what = run.chain.stopped ? "Chain stopped by Esc at step " + std::to_string(run.chain.steps)
                                               : "Chain of " + std::to_string(run.chain.steps) + " steps";
    return what + ": posterior bands of " + std::to_string(PosteriorSamples(run)) + " samples";
}
