#pragma once
// The steps of the value cursor that the tests check on their own: its line's texts and
// their places.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "batch/band_table.h"
#include "batch/observations.h"
#include "plot/pinned_curves.h"
#include "plot/plot_settings.h"
#include "plot/value_cursor.h"
#include "simulation/run_history.h"
#include "toolkit/screen_state.h"

// The texts of the cursor's line at client column 0..600, each with its colour: "t = 600",
// then the drawn curves' letters and values ("P 4.09512"), with `bands` each value's
// 5-95 % band after it ("P 4.09512 [2.91 4.40]"), with `observed` the observation whose
// time maps to the column ("P 4.09512 obs 3.5"), with `pins` the value of each pin the
// plot shows at that time ("P 4.09512 p1 3.5").
std::vector<std::pair<std::string, uint8_t>> CursorLineTexts(
    const RunHistory& history, const CurveSelection& curveFlags, int column, const BandTable* bands = nullptr,
    const Observations* observed = nullptr, const std::vector<PinnedRun>* pins = nullptr);
constexpr uint8_t CursorLineColour = 5;  // magenta: no curve's, nor the grid's or the labels'
constexpr uint8_t CursorStripColour = 0;
// The same texts placed in the client area, the font chosen left in the screen's font.
CursorTextLayout LayOutCursorTexts(ScreenState& screen, const std::vector<std::pair<std::string, uint8_t>>& texts);
