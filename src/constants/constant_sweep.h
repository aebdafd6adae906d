#pragma once
// A swept constant of a batch run, --sweep KEY[E]=FROM:TO:N: entry E of KEY takes N
// values evenly spaced from FROM to TO, both included: value i = FROM + (TO - FROM) i /
// (N - 1) for i = 0..N-2, and TO itself last; N = 1 gives FROM. The entry is the ethnos
// of a vector ([E], default 1), [R,C] of a matrix, and none for Nn and n0; m is never
// swept, since it decides the columns. Several axes make a grid of runs, numbered from 0
// here, in which the first axis varies slowest. A sampled design (--sample KEY[E]=FROM:TO)
// names its entries and their ranges the same way, without N.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "constants/constant_keys.h"
#include "model/model_data.h"

constexpr uint32_t MaxSweepValues = 1'000'000;  // N of one axis
constexpr uint64_t MaxSweepRuns = 1'000'000;    // the N of all axes multiplied

struct SweepAxis {
    std::string text;                  // as given, KEY[E]=FROM:TO:N, to name it in messages
    std::string name;                  // its CSV column: KPii[1], KPw[1,2], Nn
    const ConstantKey* key = nullptr;  // a vector, a matrix or a single number
    int row = 0;                       // ethnos of a vector, row of a matrix; 0 for a single number
    int column = 0;                    // column of a matrix, else 0
    double from = 0;                   // value 0
    double to = 0;                     // value N - 1
    uint32_t count = 1;                // N
};

// Reads KEY[E]=FROM:TO:N; false with a message naming the option when it is not one.
bool ParseSweepAxis(std::string_view text, SweepAxis& axis, std::string& error);
// Reads KEY[E]=FROM:TO of --sample (count stays 1); false with a message naming the option.
bool ParseSampleAxis(std::string_view text, SweepAxis& axis, std::string& error);
// Reads KEY[E] alone, as a design file's header names it; false with the reason.
bool ParseSweptEntry(std::string_view text, SweepAxis& axis, std::string& error);
bool EntryFits(const SweepAxis& axis, const ModelConstants& constants);  // within the m in force
double& SweptEntry(ModelConstants& constants, const SweepAxis& axis);    // the entry the axis names
void SetSweptEntry(const SweepAxis& axis, double value, ModelConstants& constants);
bool SameSweepEntry(const SweepAxis& a, const SweepAxis& b);  // the same entry of the same key
uint64_t SweepRunCount(const std::vector<SweepAxis>& axes);   // the runs of the grid; 1 for none
// False with a message when an entry lies beyond the m in force in `constants`.
bool CheckSweepEntries(const std::vector<SweepAxis>& axes, const ModelConstants& constants, std::string& error);
// Sets every swept entry of `constants` to its value in run 0..count-1; `values` gets
// them in axis order.
void SetSweepRun(const std::vector<SweepAxis>& axes, uint64_t run, ModelConstants& constants,
                 std::vector<double>& values);
