#pragma once
// The uncertain constants and their bands: U in the Constants window marks an entry as
// uncertain with a range FROM:TO, and B switches the bands on and off. With bands on,
// every plot runs the BandRuns points of a Latin hypercube over the marked ranges (seed
// BandSeed, the other constants as they are in force: the points of `--sample ... --lhs
// --seed 1 --runs 1000` with the ranges in the constants file's order of entries) and
// draws the 5-95 % and 25-75 % bands of its curves under them (plot/band_curves.h). The
// marks hold until F9 reads the constants file again; without marks the bands are off.
// After M's chain (uncertain_chain.h) the bands are those of the posterior: the runs of
// its last positions in place of the hypercube's, until the marks change.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/band_table.h"
#include "batch/run_design.h"
#include "constants/constant_sweep.h"
#include "constants/model_saver.h"
#include "model/model_data.h"
#include "plot/plot_settings.h"

constexpr uint64_t BandRuns = 1000;                 // the points of the bands' hypercube
constexpr uint64_t BandSeed = DefaultDesignSeed;    // its seed, as --seed 1
constexpr double BandPercents[] = {5, 25, 75, 95};  // the levels of the table, in its order
constexpr const char* NoUncertainConstantsNote = "No uncertain constants: U in the Constants window (F11) marks them";

// What a band table was made of: the same again gives the same table, which is kept.
struct BandInputs {
    ModelConstants constants;
    std::vector<SweepAxis> ranges;
    uint16_t timeScale = 0;
    std::vector<int> columns;
};

struct Uncertainty {
    std::vector<SweepAxis> ranges;       // the marked entries with their ranges, in the constants file's order
    bool bandsOn = false;                // B; never on without a range
    BandTable bands;                     // the last bands made whole (the cursor of a plot that drew them reads them)
    std::optional<BandInputs> madeOf;    // what `bands` was made of; none while there are none
    std::optional<RunDesign> posterior;  // M's chain's last positions over the marked entries
};

// The range marked on `entry`, or nullptr.
const SweepAxis* FindUncertainRange(const Uncertainty& uncertainty, const ConstantEntry& entry);
// Marks `entry`, named `label` as --sample names it ("KPm[1]"), with `rangeText`
// ("0.0045:0.0055", the constants file's numbers); false, nothing marked, for a bad text.
bool MarkUncertain(Uncertainty& uncertainty, const ConstantEntry& entry, std::string_view label,
                   std::string_view rangeText);
// The bands go with the last mark; the posterior with any change of the marks, as with MarkUncertain.
void UnmarkUncertain(Uncertainty& uncertainty, const ConstantEntry& entry);
void ClearUncertainty(Uncertainty& uncertainty);  // F9: no marks, bands off
bool ToggleBands(Uncertainty& uncertainty);       // B: bands on or off; false, and off, without a mark
// The text U offers for `value`: value -10 % : value +10 %, rounded to six significant
// digits (fewer where the text would pass `maximumLength`), each number in its shortest form.
std::string DefaultRangeText(double value, size_t maximumLength);
std::string RangeText(const SweepAxis& range);  // "0.0045:0.0055"
// The runs of the bands: the posterior's points, or the Latin hypercube of BandRuns points over the ranges.
RunDesign BandDesign(const Uncertainty& uncertainty);
// The table's columns for a plot of `ethnosSelector`: the drawn curves of that ethnos, or
// under "All the ethnoses" the Pass. intensity of each of the m ethnoses.
BandRequest PlotBandRequest(int m, const CurveSelection& curveFlags, uint8_t ethnosSelector, uint16_t timeScale);
// What MakePlotBands made: no bands (off, or no curve drawn), bands to draw, or none
// because `stop` stopped them or there was no memory for them.
enum class PlotBands { None, Made, Stopped, NoMemory };
// With bands on: the bands of that plot made into `uncertainty.bands` from `model`, `stop`
// asked while the runs are made; a stopped table is dropped. The table of the same
// constants, ranges, span and curves as the last is that one again, not made anew (a plot
// drawn again after Esc, F6 or F12).
PlotBands MakePlotBands(Uncertainty& uncertainty, const Model& model, const CurveSelection& curveFlags,
                        uint8_t ethnosSelector, uint16_t timeScale, const BandStop& stop);
// ", bands of 1000 runs, seed 1", or ", posterior bands of 1000 samples": the plot's title says so.
std::string BandsTitleNote(const Uncertainty& uncertainty);
// The bands of the posterior from now on, until the marks change; the bands made before go.
void SetPosteriorBands(Uncertainty& uncertainty, RunDesign posterior);
