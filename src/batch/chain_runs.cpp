/*
 * Turns the options of a Markov chain run into a sampled chain, its summary table, its CSV rows
 * and the bands of runs drawn from it. The request is built first. The size check stands apart
 * from the sampling, which does not repeat it, so a caller has to make it beforehand. Sampling
 * settles the noise scale, runs the chain and summarises it into one ChainRun, which the writing
 * step then only reads. Failures before sampling come back as false with a message, those while
 * writing as a nonzero status.
 */
#include "batch/chain_runs.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "batch/console_table.h"
#include "batch/csv_output.h"
#include "batch/csv_rows.h"
#include "batch/run_bands.h"
#include "constants/model_location.h"
#include "platform/console/console.h"

namespace {

// A value that is not finite leaves the dash in place, so a statistic that could not be had shows
// as "-".
std::string NumberCell(const char* format, double value) {
    char cell[32] = "-";
    if (std::isfinite(value)) std::snprintf(cell, sizeof cell, format, value);
    return cell;
}

// Infinities are spelled out here, since a log density may be minus infinity; other values take
// the shortest text.
std::string LogDensityText(double value) {
    return std::isinf(value) ? (value < 0 ? "-inf" : "inf") : ShortestText(value);
}

}  // namespace

ChainRequest ChainRequestOf(const CsvExport& request) {
    // Without a given burn-in, half the steps are dropped, rounded down: 1001 steps give 500. A
    // given 0 is kept as 0.
    return {request.mcmcSteps, request.walkers, request.sigma, request.seed,
            request.burnInGiven ? request.burnIn : request.mcmcSteps / 2};
}

// Zero walkers passes the first test because it asks for the default number, which depends on the
// entries; the size test then uses that number.
bool CheckChainSize(uint64_t steps, uint32_t walkers, size_t entries, std::string& error) {
    if (walkers != 0 && (walkers < 4 || walkers % 2 != 0 || walkers > MaxChainWalkers)) {
        error = "--walkers takes an even number from 4 to " + std::to_string(MaxChainWalkers) + ", not " +
                std::to_string(walkers);
        return false;
    }
    const uint64_t w = walkers == 0 ? DefaultWalkers(entries) : walkers;
    // Dividing the limit avoids a product that could overflow 64 bits, and rounding down loses
    // nothing: a limit of 100 with 4 walkers and 2 entries gives 100 / 4 / 3 = 8 steps, or 96
    // numbers, where 9 would need 108. The added one is the log density kept beside the entries.
    if (steps > MaxChainValues / w / (entries + 1)) {
        error = "--mcmc: " + std::to_string(steps) + " steps of " + std::to_string(w) + " walkers over " +
                std::to_string(entries) + " entries hold more than " + std::to_string(MaxChainValues) +
                " numbers (steps x walkers x (entries + 1))";
        return false;
    }
    return true;
}

bool MakeChainRun(const ChainRequest& request, PayoffPoints& payoffs, std::span<const double> fitted,
                  double fittedPayoff, ChainRun& run, std::string& error, const ChainWatch& watch) {
    // A sigma of 0 asks for the scale to be taken from the fit. It must be settled before the log
    // density is built from it below.
    run.sigmaFitted = request.sigma == 0;
    run.sigma = request.sigma;
    if (run.sigmaFitted) {
        const size_t n = WeightedObservationCount(payoffs.Data());
        if (!std::isfinite(fittedPayoff) || fittedPayoff <= 0 || n == 0) {
            error = "--mcmc: the payoff at the fit is " + LogDensityText(fittedPayoff) +
                    ", which gives the likelihood no noise scale: give it with --sigma S";
            return false;
        }
        run.sigma = MaximumLikelihoodSigma(fittedPayoff, n);
    }
    ChainSettings settings;
    settings.steps = request.steps;
    settings.walkers = request.walkers;
    settings.seed = request.seed;
    // The time covers the sampling alone, not the summary.
    const auto begin = std::chrono::steady_clock::now();
    run.chain = RunEnsembleChain(PayoffLogDensity(payoffs, run.sigma), payoffs.Entries(), fitted, settings, watch);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    run.summary = SummariseChain(run.chain, request.burnIn);
    return true;
}

std::string ChainCsvText(const Chain& chain) {
    const size_t d = chain.entries.size();
    std::string text = "walker,step";
    for (const SweepAxis& entry : chain.entries) text += "," + CsvNameField(entry.name);
    text += ",loglik\n";
    for (uint32_t w = 0; w < chain.walkers; ++w) {
        const std::string walker = std::to_string(w + 1) + ",";
        for (uint64_t s = 0; s < chain.steps; ++s) {
            // The chain is stored step by step but written walker by walker. With 4 walkers and 2
            // entries, w = 1 and s = 2 give place 9, so values 18 and 19, in the row that starts
            // "2,3".
            const size_t place = s * chain.walkers + w;
            text += walker + std::to_string(s + 1);
            for (size_t e = 0; e < d; ++e) text += "," + ShortestText(chain.values[place * d + e]);
            text += "," + LogDensityText(chain.logDensity[place]) + "\n";
        }
    }
    return text;
}

std::string ChainConsoleText(const ChainRun& run) {
    const Chain& chain = run.chain;
    const ChainSummary& summary = run.summary;
    char line[256];
    std::snprintf(line, sizeof line,
                  "mcmc: %u walkers, %llu steps%s, burn-in %llu, sigma %.6g%s, %llu runs in %.1f s\n", chain.walkers,
                  static_cast<unsigned long long>(chain.steps), chain.stopped ? " (stopped)" : "",
                  static_cast<unsigned long long>(summary.burnIn), run.sigma,
                  run.sigmaFitted ? " (the likelihood's best at the fit)" : "",
                  static_cast<unsigned long long>(chain.evaluations), run.seconds);
    std::vector<std::vector<std::string>> lines = {{"entry", "acceptance", "r_hat", "ess", "p2.5", "p50", "p97.5"}};
    for (size_t e = 0; e < chain.entries.size(); ++e) {
        const EntrySummary& entry = summary.entries[e];
        // The acceptance belongs to the whole chain, so it repeats on every row.
        lines.push_back({chain.entries[e].name, NumberCell("%.3f", summary.acceptance), NumberCell("%.3f", entry.rHat),
                         NumberCell("%.0f", entry.effectiveSamples), NumberCell("%.6g", entry.low),
                         NumberCell("%.6g", entry.median), NumberCell("%.6g", entry.high)});
    }
    return line + ConsoleTableText(lines, 1);
}

int WriteChainRun(const CsvExport& request, const Model& base, const ChainRun& run) {
    const std::string model = ModelPathAsNamed(request.model);
    // With "-" as the path the table goes to standard error, to stay out of the CSV rows.
    std::fputs(ChainConsoleText(run).c_str(), request.path == "-" ? stderr : stdout);
    const auto writeText = [&](const std::string& path, const std::string& text) {
        return WriteCsvTo(path, model, [&](CsvOutput& output) {
            WriteCsvOutput(output, text.data(), text.size());
            return 0;
        });
    };
    // The main path holds one kind of rows: the bands when they are asked for, otherwise the
    // chain.
    const bool chainToCsv = !request.path.empty() && request.bands.empty();
    if (!request.chainPath.empty() || chainToCsv) {
        const std::string text = ChainCsvText(run.chain);
        if (!request.chainPath.empty()) {
            const int status = writeText(request.chainPath, text);
            if (status != 0) return status;
        }
        if (chainToCsv) return writeText(request.path, text);
    }
    if (request.bands.empty()) return 0;
    // Each walker's place at each step after the burn-in is one draw: 500 such steps of 4 walkers
    // give 2000.
    const uint64_t draws = run.summary.steps * run.chain.walkers;
    if (draws == 0) {
        ConsoleWriteErrorLine("ethnosim: --bands: the chain has no steps after its burn-in to take the bands over");
        return 1;
    }
    const RunDesign design = PosteriorDesign(run.chain, std::min(draws, PosteriorBandRuns));
    uint64_t runsMade = 0;
    return WriteCsvTo(request.path, model,
                      [&](CsvOutput& output) { return WriteBandRows(request, design, base, output, runsMade); });
}
