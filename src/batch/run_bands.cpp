/*
 * Writes the percentile bands of a design's runs as CSV: the header first, then the rows of each
 * block that MakeBandBlocks hands to the callback. One text buffer serves the header and every
 * block, emptied after each write. The callback also names the block's overflows and tells the
 * engine whether to go on, so a kept write failure ends the work early.
 */
#include "batch/run_bands.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "batch/csv_rows.h"
#include "batch/csv_sweep.h"
#include "text/shortest_number.h"

namespace {

// A row: its t, then each column's levels; a level that is not a real number is left empty.
void AppendBandRow(CsvText& text, double t, const double* levels, size_t count) {
    // Room for count + 1 numbers, each followed by one character, a comma or the final newline;
    // the writes below check no bounds.
    char* at = MakeRoom(text, (count + 1) * (CsvNumberRoom + 1));
    at = WriteShortestNumber(at, t);
    for (size_t k = 0; k < count; ++k) {
        *at++ = ',';
        if (std::isfinite(levels[k])) at = WriteShortestNumber(at, levels[k]);
    }
    *at++ = '\n';
    // The size is set from where the writing ended, as most numbers take less than their room.
    text.size = static_cast<size_t>(at - text.room.data());
}

}  // namespace

std::string BandHeader(const CsvExport& request, int m) {
    std::string header = "t";
    for (const std::string& column : CurveColumnNames(m)) {
        for (const BandLevel& level : request.bands) header += "," + column + "_" + level.name;
    }
    return header + "\n";
}

int WriteBandRows(const CsvExport& request, const RunDesign& design, const Model& base, CsvOutput& output,
                  uint64_t& runsMade, size_t valuesBudgetBytes) {
    const int m = EthnosInUse(base.Constants);
    BandRequest bands;
    bands.timeScale = request.timeScale;
    bands.every = request.every;
    bands.jobs = request.jobs;
    for (const BandLevel& level : request.bands) bands.percents.push_back(level.percent);
    // The stride of block.levels, which must match BandHeader's columns: with m = 2 and 3 levels,
    // 2 * (VariableCount + 1) * 3.
    const size_t rowValues = static_cast<size_t>(m) * (VariableCount + 1) * bands.percents.size();

    CsvText text;
    AppendText(text, BandHeader(request, m));
    WriteCsvOutput(output, text.room.data(), text.size);
    text.size = 0;
    runsMade = design.runs;
    int status = 0;
    MakeBandBlocks(
        bands, design, base, {},
        [&](const BandBlock& block) {
            for (size_t row = 0; row < block.rows; ++row) {
                AppendBandRow(text, block.times[row], block.levels + row * rowValues, rowValues);
            }
            WriteCsvOutput(output, text.room.data(), text.size);
            text.size = 0;
            for (size_t k = 0; k < block.overflowCount; ++k) {
                const BandOverflow& overflow = block.overflows[k];
                // Runs count from 0 in the block and from 1 in the message.
                std::fprintf(stderr, "%s\n", RunOverflowText(overflow.t, overflow.run + 1).c_str());
                status = 1;
            }
            // A failed write that the output keeps stops the runs: the rows after it would be dropped.
            return output.failure.empty();
        },
        valuesBudgetBytes);
    return output.failure.empty() ? status : 1;
}
