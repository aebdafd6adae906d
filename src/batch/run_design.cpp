/*
 * Gives each run of a batch its entry values from the design and the run's number. GridDesign and
 * SampleDesign build the design; SetDesignRun then works out a run's values from it without
 * changing it, through SetSweepRun for a grid, the stored points, or SampleFraction for a sample.
 * A Latin hypercube's strata are shuffled beforehand, and its fractions come from the stream's
 * outputs after those of the shuffles.
 */
#include "batch/run_design.h"

#include <numeric>
#include <utility>

#include "batch/split_mix.h"
#include "text/shown_text.h"

namespace {

// The fraction u of entry a of run r in the box, uniform or in its stratum.
double SampleFraction(const RunDesign& design, uint64_t run, size_t entry) {
    const uint64_t entries = design.axes.size();
    if (design.kind == DesignKind::Uniform) {
        return UnitFraction(SplitMixOutput(design.seed, run * entries + entry + 1));
    }
    // Each entry's shuffle takes runs - 1 outputs. With 2 entries and 4 runs that is 6, so run 1
    // of entry 0 reads output 6 + 2 + 0 + 1 = 9; overlapping the shuffles' outputs would tie the
    // fractions to the strata.
    const uint64_t shuffles = entries * (design.runs - 1);  // the outputs that the strata took
    const double within = UnitFraction(SplitMixOutput(design.seed, shuffles + run * entries + entry + 1));
    const double stratum = design.strata[entry * design.runs + run];
    // Stratum 2 of 4 runs with within = 0.5 gives 2.5 / 4 = 0.625.
    return (stratum + within) / static_cast<double>(design.runs);
}

}  // namespace

RunDesign GridDesign(const std::vector<SweepAxis>& axes) {
    RunDesign design;
    design.axes = axes;
    design.runs = SweepRunCount(axes);
    return design;
}

RunDesign SampleDesign(const std::vector<SweepAxis>& ranges, uint64_t runs, uint64_t seed, bool latinHypercube) {
    RunDesign design;
    design.kind = latinHypercube ? DesignKind::LatinHypercube : DesignKind::Uniform;
    design.axes = ranges;
    design.runs = runs;
    design.seed = seed;
    // A uniform sample leaves strata empty, as SampleFraction reads them for the Latin hypercube
    // alone.
    if (!latinHypercube) return design;
    design.strata.resize(ranges.size() * runs);
    uint64_t place = 0;
    for (size_t entry = 0; entry < ranges.size(); ++entry) {
        uint32_t* order = design.strata.data() + entry * runs;
        std::iota(order, order + runs, 0u);
        // Needs runs of at least 1, for runs - 1 is unsigned; with 1 run nothing is swapped.
        // `place` runs on across the entries, so no two swaps share an output, and the count must
        // agree with `shuffles` in SampleFraction.
        for (uint64_t i = runs - 1; i >= 1; --i) {
            const uint64_t j = BelowBound(SplitMixOutput(seed, ++place), i + 1);
            std::swap(order[i], order[j]);
        }
    }
    return design;
}

const char* DesignKindName(DesignKind kind) {
    switch (kind) {
        case DesignKind::Grid: return "grid";
        case DesignKind::Uniform: return "uniform";
        case DesignKind::LatinHypercube: return "latin-hypercube";
        case DesignKind::Points: return "file";
        case DesignKind::Sobol: return "sobol";
    }
    return "grid";
}

bool CheckDesignEntries(const RunDesign& design, const ModelConstants& constants, std::string& error) {
    if (design.kind == DesignKind::Grid) return CheckSweepEntries(design.axes, constants, error);
    const std::string m = std::to_string(EthnosInUse(constants));
    for (const SweepAxis& axis : design.axes) {
        if (EntryFits(axis, constants)) continue;
        // The message blames what the user gave: the design file's header line, or the --sample
        // text.
        if (design.kind == DesignKind::Points) {
            error = "--design " + ShownSystemText(design.file) + ": line 1: " + axis.name +
                    " lies beyond the m = " + m + " in force";
        } else {
            error = "--sample " + QuotedProgramField(axis.text) + ": the entry lies beyond the m = " + m + " in force";
        }
        return false;
    }
    return true;
}

void SetDesignRun(const RunDesign& design, uint64_t run, ModelConstants& constants, std::vector<double>& values) {
    if (design.kind == DesignKind::Grid) {
        SetSweepRun(design.axes, run, constants, values);
        return;
    }
    values.assign(design.axes.size(), 0);
    for (size_t entry = 0; entry < design.axes.size(); ++entry) {
        const SweepAxis& axis = design.axes[entry];
        // Stored points are the values themselves; a sample scales its fraction: from 2 to 6 at
        // 0.625 gives 4.5.
        values[entry] = design.kind == DesignKind::Points || design.kind == DesignKind::Sobol
                            ? design.points[run * design.axes.size() + entry]
                            : axis.from + (axis.to - axis.from) * SampleFraction(design, run, entry);
        SetSweptEntry(axis, values[entry], constants);
    }
}
