#include "commands/uncertainty.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <tuple>
#include <utility>

#include "batch/csv_rows.h"
#include "constants/constant_keys.h"
#include "plot/result_window.h"
#include "text/number_text.h"

namespace {

constexpr int IntensityCurve = 8;
constexpr int ColumnsPerEthnos = 8;  // P S M O T C L I in CurveColumnNames
constexpr double RangeFraction = 0.1;
constexpr int MostDigits = 6, LeastDigits = 1;

bool SameEntry(const SweepAxis& range, const ConstantEntry& entry) {
    return range.key == entry.key && range.row == entry.row && range.column == entry.column;
}

// Where an entry stands in the constants file: its key's line, then its row and column.
std::tuple<ptrdiff_t, int, int> FileOrder(const SweepAxis& range) {
    return {range.key - ConstantKeyTable().data(), range.row, range.column};
}

// `value` rounded to `digits` significant digits, in its shortest form.
std::string RoundedText(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return ShortestText(std::strtod(text, nullptr));
}

// Every number of the two sets of constants the same (every entry of every key, as the
// key table lists them, m included).
bool SameConstants(const ModelConstants& a, const ModelConstants& b) {
    for (const ConstantKey& key : ConstantKeyTable()) {
        switch (key.kind) {
            case ConstantKind::EthnosCount:
                if (a.m != b.m) return false;
                break;
            case ConstantKind::Scalar:
                if (ConstantNumber(a, key, 0, 0) != ConstantNumber(b, key, 0, 0)) return false;
                break;
            case ConstantKind::Vector:
                for (int row = 1; row <= MaxEthnoses; ++row)
                    if (ConstantNumber(a, key, row, 0) != ConstantNumber(b, key, row, 0)) return false;
                break;
            case ConstantKind::Matrix:
                for (int row = 1; row <= MaxEthnoses; ++row)
                    for (int column = 1; column <= MaxEthnoses; ++column)
                        if (ConstantNumber(a, key, row, column) != ConstantNumber(b, key, row, column)) return false;
                break;
        }
    }
    return true;
}

bool SameRanges(const std::vector<SweepAxis>& a, const std::vector<SweepAxis>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SweepAxis& x, const SweepAxis& y) {
        return SameSweepEntry(x, y) && x.from == y.from && x.to == y.to;
    });
}

bool SameInputs(const BandInputs& a, const BandInputs& b) {
    return a.timeScale == b.timeScale && a.columns == b.columns && SameRanges(a.ranges, b.ranges) &&
           SameConstants(a.constants, b.constants);
}

}  // namespace

const SweepAxis* FindUncertainRange(const Uncertainty& uncertainty, const ConstantEntry& entry) {
    for (const SweepAxis& range : uncertainty.ranges) {
        if (SameEntry(range, entry)) return &range;
    }
    return nullptr;
}

bool MarkUncertain(Uncertainty& uncertainty, const ConstantEntry& entry, std::string_view label,
                   std::string_view rangeText) {
    // Read as --sample reads KEY[E]=FROM:TO, so the bands' axes are those of the command line.
    SweepAxis range;
    std::string error;
    std::string text(label);
    text.append("=").append(rangeText);
    if (!ParseSampleAxis(text, range, error) || !SameEntry(range, entry)) return false;
    UnmarkUncertain(uncertainty, entry);
    uncertainty.posterior.reset();
    const auto place = std::find_if(uncertainty.ranges.begin(), uncertainty.ranges.end(),
                                    [&](const SweepAxis& r) { return FileOrder(range) < FileOrder(r); });
    uncertainty.ranges.insert(place, range);
    return true;
}

void UnmarkUncertain(Uncertainty& uncertainty, const ConstantEntry& entry) {
    const size_t marks = uncertainty.ranges.size();
    std::erase_if(uncertainty.ranges, [&](const SweepAxis& range) { return SameEntry(range, entry); });
    // A posterior is of the entries it was drawn over, no others.
    if (uncertainty.ranges.size() != marks) uncertainty.posterior.reset();
    if (uncertainty.ranges.empty()) uncertainty.bandsOn = false;
}

void ClearUncertainty(Uncertainty& uncertainty) { uncertainty = Uncertainty{}; }

bool ToggleBands(Uncertainty& uncertainty) {
    uncertainty.bandsOn = !uncertainty.bandsOn && !uncertainty.ranges.empty();
    return !uncertainty.ranges.empty();
}

std::string DefaultRangeText(double value, size_t maximumLength) {
    // -10 % and +10 %, the lower end first also for a negative value.
    const double a = value * (1 - RangeFraction), b = value * (1 + RangeFraction);
    const double from = std::min(a, b), to = std::max(a, b);
    std::string text;
    for (int digits = MostDigits; digits >= LeastDigits; --digits) {
        text = RoundedText(from, digits) + ":" + RoundedText(to, digits);
        if (text.size() <= maximumLength) break;
    }
    return text;
}

std::string RangeText(const SweepAxis& range) { return ShortestText(range.from) + ":" + ShortestText(range.to); }

RunDesign BandDesign(const Uncertainty& uncertainty) {
    if (uncertainty.posterior) return *uncertainty.posterior;
    return SampleDesign(uncertainty.ranges, BandRuns, BandSeed, true);
}

BandRequest PlotBandRequest(int m, const CurveSelection& curveFlags, uint8_t ethnosSelector, uint16_t timeScale) {
    BandRequest request;
    request.timeScale = timeScale;
    request.percents.assign(std::begin(BandPercents), std::end(BandPercents));
    // Place (e - 1) 8 + v - 1 of CurveColumnNames(m): variable v of ethnos e, v = 8 its intensity.
    if (ethnosSelector == AllEthnosesSelector) {
        for (int e = 1; e <= m; ++e) request.columns.push_back((e - 1) * ColumnsPerEthnos + IntensityCurve - 1);
        return request;
    }
    for (int v = 1; v <= CurveCount; ++v) {
        if (curveFlags[v]) request.columns.push_back((ethnosSelector - 1) * ColumnsPerEthnos + v - 1);
    }
    return request;
}

PlotBands MakePlotBands(Uncertainty& uncertainty, const Model& model, const CurveSelection& curveFlags,
                        uint8_t ethnosSelector, uint16_t timeScale, const BandStop& stop) {
    if (!uncertainty.bandsOn || uncertainty.ranges.empty()) return PlotBands::None;
    const BandRequest request = PlotBandRequest(EthnosInUse(model.Constants), curveFlags, ethnosSelector, timeScale);
    // No curve drawn, nothing to band (the table would take every column for none).
    if (request.columns.empty()) return PlotBands::None;
    BandInputs inputs{model.Constants, uncertainty.ranges, timeScale, request.columns};
    // A new posterior drops madeOf (SetPosteriorBands), so a table kept is of the design in force.
    if (uncertainty.madeOf && SameInputs(*uncertainty.madeOf, inputs)) return PlotBands::Made;
    uncertainty.madeOf.reset();
    uncertainty.bands = BandTable{};
    try {
        uncertainty.bands = MakeBandTable(request, BandDesign(uncertainty), model, stop);
    } catch (const std::bad_alloc&) {
        // The plot goes on without them, and says why; the next plot tries again.
        uncertainty.bands = BandTable{};
        return PlotBands::NoMemory;
    }
    if (!uncertainty.bands.stopped) {
        uncertainty.madeOf = std::move(inputs);
        return PlotBands::Made;
    }
    uncertainty.bands = BandTable{};
    return PlotBands::Stopped;
}

void SetPosteriorBands(Uncertainty& uncertainty, RunDesign posterior) {
    uncertainty.posterior = std::move(posterior);
    uncertainty.madeOf.reset();
    uncertainty.bands = BandTable{};
}

std::string BandsTitleNote(const Uncertainty& uncertainty) {
    if (uncertainty.posterior) {
        return ", posterior bands of " + std::to_string(uncertainty.posterior->runs) + " samples";
    }
    return ", bands of " + IntToText(static_cast<int>(BandRuns)) + " runs, seed " +
           IntToText(static_cast<int>(BandSeed));
}
