#pragma once
// The pinned runs under a plot (F12): up to four runs kept for comparison, each drawn
// under the plots of its own kind and ethnos only (a pin of the 1-st ethnos under the
// plots of the 1-st ethnos, a pin of "All the ethnoses" under that plot), so that a
// colour keeps the meaning it has in the plot. Pin 1 is dotted 2 on, 2 off; pins 2..4
// have patterns of their own (dashes, sparse dots, dash and dot), the pattern running on
// from row to row. On the screen they lie over the grids and under the run, drawn with
// the plot's curve flags for their ethnos, or for "All the ethnoses" the Pass. intensity
// of each ethnos in the ethnoses' colours, on the plot's axes whatever the pin's own span was (its t mapped with
// the plot's TimeScale). On the page only when the print asks for them
// (commands/print_command.h), one dot wide in the same patterns.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/model_data.h"
#include "plot/plot_settings.h"
#include "plot/result_plot.h"
#include "printing/printer_page.h"
#include "simulation/run_history.h"

// A pinned run: its rows (whose EthnosSelector says which plots show it) and the
// constants it was run with, which its label compares with the constants in force.
struct PinnedRun {
    RunHistory history;
    ModelConstants constants;
};
constexpr size_t MostPinnedRuns = 4;

bool PinShownOn(const PinnedRun& pin, uint8_t ethnosSelector);  // the plot of that selector draws it
// The screen note of a plot that leaves pins out: "pin of the 1-st ethnos not shown
// here" (the one pin), "pin 2 of all the ethnoses not shown here" (one of several),
// "pins 1, 3 of the 2-nd ethnos not shown here", "pins 1, 3 of other plots not shown
// here" (of several kinds); empty where every pin is shown.
std::string PinsNotShownNote(const std::vector<PinnedRun>& pins, uint8_t ethnosSelector);
// Whether the pattern of pin 1..4 has a dot at `step` pixels along its line.
bool PinPatternHasDot(int pin, long step);
// On the page a point of the pattern is this many dots long, so that it reads as on the screen.
constexpr int PageDotsPerPatternPoint = 3;

// A line of pin `pin` drawn point to point in its pattern, on the screen (viewport
// coordinates) or into the page (dots): the pattern runs on from one line to the next
// until Lift, and no point is drawn twice where two lines meet.
struct PinPen {
    int pin = 1;
    uint8_t colour = 0;
    bool down = false;  // the pen has a point to go on from
    int x = 0, y = 0;
    long step = 0;  // points walked since the pattern started
};
void PinPenTo(PinPen& pen, int x, int y);
void PinPenToOnPage(PrinterPage& page, PinPen& pen, int x, int y);
inline void LiftPinPen(PinPen& pen) { pen.down = false; }

// The shown pins' curves on the screen, each in its pattern, over the grids of `plot`.
void DrawPinnedCurves(const ResultPlot& plot, const std::vector<PinnedRun>& pins, const CurveSelection& curveFlags);
// The same curves into the page window of `plot`, one dot wide.
void DrawPinnedCurvesOnPage(PrinterPage& page, const ResultPlot& plot, const std::vector<PinnedRun>& pins,
                            const CurveSelection& curveFlags);
