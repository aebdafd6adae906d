#pragma once
// The key line of a plot's curves (K): under the time labels, each drawn curve's letter
// (the letter of its CSV columns) and name in its own colour, "P Passionarians  S
// Subpassionarians ...", on the window's body colour so that the grid does not run
// through it. It stands in the row of the ethnoses' key of "All the ethnoses"
// (plot/result_plot.h DrawEthnosKey). Where the names do not all fit into the window's
// width, every entry takes its short name ("S Subpass."), and where those do not fit
// either, its letter alone.

#include <string>
#include <vector>

#include "plot/plot_settings.h"
#include "toolkit/raster_font.h"
#include "toolkit/screen_state.h"

// The key lines' place in the client area, and the room they may take.
constexpr int PlotKeyLineX = 8, PlotKeyLineY = 12;
constexpr int PlotKeyLineRight = 596;  // the last column a key line may reach
constexpr int CurveKeyGapPx = 10;      // between two entries

struct CurveKeyEntry {
    int curve = 0;  // 1..8
    std::string text;
};

// The entries of the drawn curves in curve order, in the longest form whose line fits
// from PlotKeyLineX to PlotKeyLineRight in `font`; none when no curve is drawn.
std::vector<CurveKeyEntry> CurveKeyEntries(const RasterFont& font, const CurveSelection& drawn);
// The key line on the screen, in the screen's font; nothing when no curve is drawn.
void DrawCurveKey(ScreenState& screen, const CurveSelection& drawn);
