#pragma once
// The runs of a batch and the values of their swept entries, runs numbered from 0 here:
//  - a grid of --sweep axes (constant_sweep.h), the first axis varying slowest;
//  - a sample of --runs N points in the box of the --sample ranges, from the SplitMix64
//    stream of --seed (split_mix.h), entry a of run r (both from 0) of A entries being
//    FROM + (TO - FROM) u:
//      uniform: u = the fraction of output r A + a + 1;
//      Latin hypercube (--lhs): each entry's range cut into N equal strata, every stratum
//      holding one run. Entry by entry, the strata 0..N-1 are shuffled (Fisher-Yates, i
//      from N - 1 down to 1 swapping places i and j = the next output below i + 1), taking
//      outputs 1 .. A (N - 1); run r gets the stratum s at place r of entry a's order, and
//      u = (s + the fraction of output A (N - 1) + r A + a + 1) / N;
//  - the rows of a design file (design_file.h), one run a row;
//  - the points of the sensitivity indices' design (sobol_indices.h), made beforehand.
// A run's values follow from the design and the run's number alone, so the runs are made
// in any order, on any number of threads, with the same values on every machine.

#include <cstdint>
#include <string>
#include <vector>

#include "constants/constant_sweep.h"
#include "model/model_data.h"

enum class DesignKind { Grid, Uniform, LatinHypercube, Points, Sobol };

constexpr uint64_t DefaultDesignSeed = 1;  // --seed when none is given
// Runs times entries that a Latin hypercube's strata or a design file's values may hold.
constexpr uint64_t MaxDesignValues = 16'000'000;

struct RunDesign {
    DesignKind kind = DesignKind::Grid;
    std::vector<SweepAxis> axes;        // the entries in column order: grid axes, sample ranges, the file's header
    uint64_t runs = 1;                  // of the whole design
    uint64_t seed = DefaultDesignSeed;  // of a sample
    std::vector<uint32_t> strata;       // Latin hypercube: entry a's stratum of run r at [a * runs + r]
    std::vector<double> points;         // design file, Sobol: entry a of run r at [r * axes + a]
    std::string file;                   // the design file as named
    std::string fileSha256;             // of its bytes as read
};

RunDesign GridDesign(const std::vector<SweepAxis>& axes);  // every point of the grid
RunDesign SampleDesign(const std::vector<SweepAxis>& ranges, uint64_t runs, uint64_t seed, bool latinHypercube);
const char* DesignKindName(DesignKind kind);  // "grid", "uniform", "latin-hypercube", "file", "sobol"
// False with a message naming the option when an entry lies beyond the m in force.
bool CheckDesignEntries(const RunDesign& design, const ModelConstants& constants, std::string& error);
// Sets every entry of `constants` to its value in run 0..runs-1; `values` gets them in order.
void SetDesignRun(const RunDesign& design, uint64_t run, ModelConstants& constants, std::vector<double>& values);
