#pragma once
// The values cursor of the result window's command wait: a vertical line over the plot
// at one column of the client area, and below the zero line a line of text with t and
// the value of every drawn curve at that time, in the curves' colours, read from the
// run's history (the numbers of the CSV rows, not pixels read back). The cursor keeps
// the pixels it covers, so moving or removing it leaves the plot as it was drawn.
//
// KEYS: Left and Right move it by one column, PgUp and PgDn by a tenth of the width
// (60 columns), Home and End to the ends. The first of them puts it in the middle of the
// span (Home and End at their ends); it never passes the column of the run's last row,
// so a run stopped early is read only where it has values. Column x reads the row of
// time x / 600 x TimeScale (simulation/run_history.h RowAtTime).

#include <cstdint>
#include <vector>

#include "commands/command_keys.h"
#include "commands/plot_settings.h"
#include "simulation/run_history.h"

struct ValueCursor {
    bool shown = false;
    int column = 0;                     // client x of the line
    std::vector<uint8_t> coveredColumn; // the pixels under the line, top to bottom
    std::vector<uint8_t> coveredText;   // the pixels under the text line, row by row
};

// A cursor key moves (or starts) the cursor over `history` and returns true; any other
// key takes the cursor away and returns false, for the wait to read it as usual.
bool TakeCursorKey(ValueCursor& cursor, const RunHistory& history, const CurveSelection& curveFlags,
                   CommandKey key);
