#pragma once
// The result plot: the drawing half of the plot commands. Before the run it opens the
// result window and draws the time and value grids, on the screen and into the printer
// page; after every step it reads the model and the run record and draws one segment of
// each chosen curve on both; after the run it waits for the next command and marks the
// window inactive. What the plot keeps from step to step is its own (ResultPlot).
//
// SCREEN, relative to the client area (601 x 371, x 0..600, y 0..370, clipped):
//  - time t maps to x = (t / TimeScale) x 600; the zero line of the values lies at
//    y = 350 and a value v at 350 - v x PixelsPerUnit (YScale / 5 pixels per unit);
//  - time labels stand at the top edge, value labels at x = 560.
// PAGE, relative to the page window inside the frame (W x H dots):
//  - t maps to (t / TimeScale) x W; the zero line lies at H - 20.
// Curves 1..7 are drawn in colour 16 - v and on the page with their pens and column
// patterns (plot/curve_styles.h) where the page column has advanced; Pass. intensity in
// colour 1, and on the page on every step. Where a curve leaves the window at its top or
// bottom, an arrow at that edge says so (plot/edge_arrows.h, the screen only). "All the
// ethnoses" draws the Pass. intensity of each ethnos 1..m, ethnos k in its own colour
// (EthnosColour) and the pen and pattern of curve k (curve 8's for ethnos 8), and names
// them on the screen in a key line under the time labels: each number in its colour.
// With pinned runs the window's title says that they are drawn dotted (the page's heading
// does not); the pinned curves themselves are plot/pinned_curves.h's.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/model_data.h"
#include "plot/edge_arrows.h"
#include "plot/plot_settings.h"
#include "plot/result_window.h"
#include "printing/page_target.h"
#include "printing/printer_page.h"
#include "simulation/simulation_run.h"
#include "toolkit/screen_state.h"

// What the plot keeps between the steps of one run.
struct ResultPlot {
    std::string PlotTitle;    // "The 1-st ethnos": the page's heading names it
    std::string WindowTitle;  // the title bar's, without "Result: "
    uint8_t EthnosSelector = 1;
    uint16_t TimeScale = 1;
    double PixelsPerUnit = 0;              // screen pixels per unit of a model value
    double PageDotsPerUnit = 0;            // page dots per unit of a model value
    int PageWindowW = 0, PageWindowH = 0;  // the page window inside the frame
    uint16_t PageColumn = 0, LastPageColumn = 0;
    OneBased<double, VariableCount> LastPlotValues;  // PlotValues of the step before; 0 at the start
    EthnosVector LastIntensitySums;                  // "All the ethnoses": P + S + M of each ethnos a step before
    OneBased<EdgeTrack, CurveCount> EdgeTracks;      // each curve's (or ethnos's) place at the window's edges
    std::optional<double> StoppedAt;                 // the time of a run a key stopped (the key is left for the wait)
    bool BandsShown = false;                         // the bands of the plot's curves lie under them
    std::string BandsNote;                           // why a plot with bands on has none ("Bands stopped by a key")
};

// Before the run: a fresh plot of the time span in `settings`; its title says how many
// pinned runs are drawn under it (", pinned run dotted", ", 3 pinned runs dotted"), and ends in `titleNote` (the bands'
// ", bands of 1000 runs").
ResultPlot DrawPlotWindowAndGrids(ScreenState& screen, PrinterPage& page, PageFontState& pageFont,
                                  const PlotSettings& settings, double yScale, uint8_t ethnosSelector,
                                  int pinsShown = 0, std::string_view titleNote = {});
// The page window's column of time t and its row of a value (v x PageDotsPerUnit taken),
// as the plot draws its curves into the page.
int PlotPageColumnOf(const ResultPlot& plot, double t);
int PlotPageRowOf(const ResultPlot& plot, double scaledValue);
// Before the run of "All the ethnoses": the key line, the numbers 1..m in their colours.
void DrawEthnosKey(ScreenState& screen, int m);
// After every step of the run: the chosen curves of `settings`, from the model and the run.
void DrawPlotStep(ResultPlot& plot, PrinterPage& page, const PlotSettings& settings, const Model& model,
                  const RunRecord& run);
// After the run: why an overflowed run or one stopped by a key ends, written below its
// curves ("Overflow at t = 117.6", "Run stopped at t = 299.7"), and beside it why the
// plot has no bands although they are on (its BandsNote).
void DrawPlotEnd(ScreenState& screen, const ResultPlot& plot, const RunRecord& run);
// The title bar and frame of the plot's window as inactive, as its wait leaves them.
void DeactivatePlotWindow(ScreenState& screen, const ResultPlot& plot);
// "The 1-st ethnos", "The 3-rd ethnos", "All the ethnoses": the plot's title for a selector.
std::string PlotTitleFor(uint8_t ethnosSelector);
// The first time step at least 30 pixels apart on the screen, the first value step at
// least 20; the last entry when none is (a span above 10000, a scale of 0): the grids'
// steps, which a figure of the plot draws too.
int ChooseTimeGridStep(uint16_t timeScale);
double ChooseValueGridStep(double pixelsPerUnit);
