/*
 * Exports the plot on display as two PNG pictures and one SVG drawing. The two routes differ: the
 * PNGs copy the window's box from the screen, while the SVG text is built from a view of the run's
 * data before any file is written. Both exports end in the same writing step, which returns a note
 * of success or failure. The plot must therefore still be on the screen when an export is called.
 */
#include "commands/figure_export.h"

#include <cstdio>
#include <vector>

#include "platform/files/whole_file.h"
#include "platform/pictures/png_output.h"
#include "plot/figure_svg.h"
#include "plot/pinned_curves.h"
#include "plot/result_window.h"
#include "text/number_text.h"

namespace {

// The window's box without its shadow (toolkit/dialog_window.h).
constexpr ScreenBox PlotWindowBox{PlotWindowX, PlotWindowY, PlotWindowX + PlotWindowWidth + 4,
                                  PlotWindowY + PlotWindowHeight + 22};
constexpr int SharpScale = 2, SharperScale = 4;

// Why the plot's curves end, as the plot writes it below them.
std::string EndNoteOf(const ResultPlot& plot, const RunRecord& run) {
    // Overflow comes first: a run that overflowed gets this note even if the plot also has a stop
    // time.
    if (run.Overflowed) return "Overflow at t = " + RealToText(run.OverflowTime);
    if (plot.StoppedAt) return "Run stopped at t = " + ValueText(*plot.StoppedAt);
    return {};
}

// The pictures and the SVG under one number; the note that says so.
ScreenNote WriteFigure(ScreenState& screen, const std::string& svg) {
    // The order matters: the writer below picks format and scale by index (0 and 1 are PNGs, 2 the
    // SVG), and the note reads the names in the same order.
    const std::vector<std::string> endings = {".png", "@4x.png", ".svg"};
    std::vector<std::string> written;
    std::string error;
    const bool saved = WriteNewSeriesGroup(
        FigureExportStem, endings,
        [&svg](const std::vector<std::string>&, size_t member, std::FILE* file, std::string& reason) {
            if (member < 2)
                return WriteScreenBoxPngTo(file, PlotWindowBox, member == 0 ? SharpScale : SharperScale, reason);
            return WriteAllBytes(file, svg.data(), svg.size(), reason);
        },
        written, error);
    // Returns before the names are indexed, as the note below needs all three.
    if (!saved) return ShowScreenNote(screen, "Figure not saved: " + error);
    // "ethnosim-figure-1.png, @4x.png and .svg": the names after the first by what they add.
    const std::string stem = written[0].substr(0, written[0].size() - endings[0].size());
    // For "ethnosim-figure-1.png", dropping the 4 characters of ".png" leaves a stem of 17, so the
    // second name is cut to "@4x.png".
    return ShowScreenNote(screen, "Figure saved as " + written[0] + ", " + written[1].substr(stem.size()) + " and " +
                                      written[2].substr(stem.size()));
}

}  // namespace

// The view points into the program's histories instead of copying them, so these must stay
// unchanged until the SVG text is built.
ScreenNote ExportResultFigure(ProgramState& program, const ResultPlot& plot) {
    FigureView view;
    view.run = &program.LastHistory;
    for (const PinnedRun& pin : program.PinnedRuns)
        if (PinShownOn(pin, plot.EthnosSelector)) view.pins.push_back(&pin.history);
    view.curveFlags = program.Settings.CurveFlags;
    view.timeScale = plot.TimeScale;
    view.pixelsPerUnit = plot.PixelsPerUnit;
    view.title = "Result: " + plot.WindowTitle;
    view.endNote = EndNoteOf(plot, program.LastRun);
    return WriteFigure(program.Screen, ResultFigureSvg(view));
}

// The pictures use the result plot's box here too, so the phase plot must occupy that same area.
ScreenNote ExportPhaseFigure(ScreenState& screen, const PhaseFigureView& view) {
    return WriteFigure(screen, PhaseFigureSvg(view));
}
