#pragma once
// The values cursor of the result window's command wait: a vertical line over the plot
// at one column of the client area, and below the zero line a line of text with t and
// the value of every drawn curve at that time, in the curves' colours, read from the
// run's history (the numbers of the CSV rows, not pixels read back); texts that do not
// fit into one line of the window's width go on in a second, the box growing upwards,
// and in a smaller font when two lines do not hold them.
// The cursor keeps the pixels it covers, so moving or removing it leaves the plot as it
// was drawn.
//
// KEYS: Left and Right move it by one column, PgUp and PgDn by a tenth of the width
// (60 columns), Home and End to the ends.
// With the plot's bands (plot/band_curves.h), each curve's value is followed by its
// 5-95 % band at that time, to three significant digits: "P 3.64032 [2.91 4.40]". The first of them puts it in the
// middle of the span (Home and End at their ends); it never passes the column of the run's last row, so a run stopped
// early is read only where it has values. Column x reads the row of time x / 600 x TimeScale (simulation/run_history.h
// RowAtTime).
// With observations (--data, plot/observation_marks.h), a curve's value (and band) is
// followed by the observation of that curve whose time maps to the cursor's column, where
// there is one: "P 3.64032 obs 3.5".
// With pinned runs shown under the plot (plot/pinned_curves.h), a curve's value is
// followed by each shown pin's at the same time, named by the pin's number, where the pin
// has a row there: "P 3.64032 p1 3.5 p2 3.61".
// The line stands in a colour of its own (the curves', the grid's and the labels' are
// others), drawn over the grid lines and the curves; the texts stand on a black strip.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/band_table.h"
#include "batch/observations.h"
#include "platform/input/keyboard.h"
#include "plot/pinned_curves.h"
#include "plot/plot_settings.h"
#include "simulation/run_history.h"
#include "toolkit/screen_state.h"

struct ValueCursor {
    bool shown = false;
    int column = 0;                      // client x of the line
    int textTop = 0;                     // client y of the text box's top row; the line ends above it
    std::vector<uint8_t> coveredColumn;  // the pixels under the line, top to bottom
    std::vector<uint8_t> coveredText;    // the pixels under the text box, row by row
};

// The texts of the cursor's line placed in the client area: one line below the zero line,
// or two within the window's width, the box grown upwards for them (in a smaller font
// when two lines of the usual one do not hold them).
struct PlacedCursorText {
    std::string text;
    uint8_t colour = 0;
    int x = 0, y = 0;  // the text's top left corner, client coordinates
};
struct CursorTextLayout {
    const char* font = nullptr;  // the raster font the texts are measured in
    int lines = 1;
    int top = 0;  // the text box: client rows top..370, columns 0..600
    std::vector<PlacedCursorText> texts;
};

// Where a cursor key puts a cursor along the places 0..last of a span of `span` places,
// not yet limited to them: Home and End at the ends, Left and Right one place on, PgUp
// and PgDn a tenth of the span; a cursor not shown yet (`at` none) starts in the middle
// of the span (or at `last`, before it) for any of them but Home and End. None for any
// other key. The plot's cursor and the phase plot's take their keys alike by it.
std::optional<int> CursorPlaceFor(std::optional<int> at, int last, int span, CommandKey key);
// A cursor key moves (or starts) the cursor over `history` and returns true; any other
// key takes the cursor away and returns false, for the wait to read it as usual.
// `bands`: the bands drawn under the plot, or nullptr; `observed`: the plot's observations, or nullptr;
// `pins`: the pinned runs, of which those the plot shows have their values read, or nullptr.
bool TakeCursorKey(ScreenState& screen, ValueCursor& cursor, const RunHistory& history,
                   const CurveSelection& curveFlags, CommandKey key, const BandTable* bands = nullptr,
                   const Observations* observed = nullptr, const std::vector<PinnedRun>* pins = nullptr);
