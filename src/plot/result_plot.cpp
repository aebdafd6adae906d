// The result plot.
// [SECTION] tables and state   [SECTION] coordinates   [SECTION] window and grids
// [SECTION] one step   [SECTION] finish
#include "plot/result_plot.h"
#include "plot/result_plot_internal.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/framebuffer/stroke_font.h"
#include "platform/framebuffer/surface.h"
#include "platform/keys/key_queue.h"
#include "plot/curve_key.h"
#include "plot/curve_styles.h"
#include "plot/edge_arrows.h"
#include "printing/page_target.h"
#include "printing/printer_page.h"
#include "text/number_text.h"
#include "toolkit/dialog_window.h"
#include "toolkit/raster_font.h"

namespace {

// [SECTION] tables and state
// Candidate distances between vertical grid lines, in model time units.
constexpr int TimeGridSteps[] = {1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500};
// Candidate distances between horizontal grid lines, in model value units.
constexpr double ValueGridSteps[] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.025, 0.05, 0.1, 0.2, 0.25,
                                     0.5,   1,     2,     5,    10,   20,    50,   100, 150};
constexpr int MinTimeGridPx = 30;
constexpr int MinValueGridPx = 20;
constexpr int ValueGridReachPx = 330;  // the grid reaches this far above the zero line
constexpr int PlotClientBottom = 370;
constexpr int LabelSize = 4;  // the stroked font's size for the labels
constexpr int ValueLabelX = 560;
constexpr int PageZeroAboveBottom = 20;  // the page's zero line above the window's bottom
constexpr int PageDotSpacing = 10;       // dotted page grid lines: a dot every 10
constexpr uint8_t GridColour = 0, LabelColour = 7, MessageColour = 14, BodyColour = 8;
constexpr int IntensityCurve = 8;
constexpr const char* HeadingFont = "serif18.fnt";
constexpr const char* PageLabelFont = "sserif12.fnt";
constexpr const char* PinnedRunTitleNote = ", pinned run dotted";
constexpr const char* PinnedRunsTitleNote = " pinned runs dotted";  // after their number
constexpr int BandsNoteX = 320;
constexpr int KeyLineX = PlotKeyLineX, KeyLineY = PlotKeyLineY;  // the ethnoses' key, below the time labels
constexpr int KeyNumberGapPx = 8, KeyMarginPx = 3;

// [SECTION] coordinates
// Every real coordinate is limited to the 16-bit range before it becomes an integer, so
// a value of any size is drawn clipped at the edge and never converts out of range.
int Truncated(double value) { return TruncatedCoordinate(value); }
int Rounded(double value) { return static_cast<int>(std::round(LimitedCoordinate(value))); }
int16_t PageCoordinate(int value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

// Page y of a value, given its already scaled offset above the zero line.
int16_t PageY(const ResultPlot& plot, double scaled) { return PageCoordinate(PlotPageRowOf(plot, scaled)); }

// [SECTION] window and grids
void DrawTimeGrid(PrinterPage& page, PageFontState& pageFont, const ResultPlot& plot) {
    const int step = ChooseTimeGridStep(plot.TimeScale);
    const int w = plot.PageWindowW, h = plot.PageWindowH;
    for (int i = 1; i < static_cast<double>(plot.TimeScale) / step; ++i) {
        const double fraction = static_cast<double>(step * i) / plot.TimeScale;
        SetLineStyle(LineStyle::Dotted, LineThickness::Thin);
        SetColour(GridColour);
        const int x = Rounded(fraction * PlotSpanPx);
        DrawLine(x, 0, x, PlotClientBottom);
        const int16_t xp = PageCoordinate(Rounded(fraction * w));
        for (int k = 0; k <= h / PageDotSpacing; ++k) PutPagePixel(page, xp, PageCoordinate(PageDotSpacing * k), 1);

        const std::string label = IntToText(step * i);
        SetColour(LabelColour);
        SetLineStyle(LineStyle::Solid, LineThickness::Thin);
        DrawStrokedText(x - StrokedTextWidth(label, LabelSize) / 2, 2, label, LabelSize);
        DrawTextAt(PageTarget(page), pageFont.font, xp - TextWidth(pageFont.font, label) / 2, 2, label);
    }
}

void DrawValueGrid(PrinterPage& page, PageFontState& pageFont, const ResultPlot& plot) {
    const double step = ChooseValueGridStep(plot.PixelsPerUnit);
    // With a step at least 20 pixels high the grid has at most 330 / 20 lines; a scale
    // of 0 leaves the zero line alone.
    const double lines = ValueGridReachPx / plot.PixelsPerUnit / step;
    const int n = lines >= 0 ? static_cast<int>(std::min(lines, double{ValueGridReachPx / MinValueGridPx})) : 0;
    const int w = plot.PageWindowW;
    for (int i = 0; i <= n; ++i) {
        SetColour(GridColour);
        SetLineStyle(LineStyle::Dotted, LineThickness::Thin);
        const int y = PlotZeroY - Rounded(step * i * plot.PixelsPerUnit);
        DrawLine(0, y, PlotSpanPx, y);
        const int16_t yp = PageCoordinate(plot.PageWindowH - PageZeroAboveBottom -
                                          Rounded(step * i * plot.PageDotsPerUnit));
        for (int k = 0; k <= w / PageDotSpacing; ++k) PutPagePixel(page, PageCoordinate(PageDotSpacing * k), yp, 1);

        const std::string label = RealToText(step * i);
        SetColour(LabelColour);
        SetLineStyle(LineStyle::Solid, LineThickness::Thin);
        DrawStrokedText(ValueLabelX, y - 7, label, LabelSize);
        DrawTextAt(PageTarget(page), pageFont.font, w - 40, yp - 10, label);
    }
}

// [SECTION] one step
// A curve's segment from the step before (`last`) to this one (`now`), in model units;
// the drawing functions scale them to pixels or dots.
struct Segment {
    int x1, x2;
    double last, now;
};

// The segment, and the arrow at the edge where it leaves the window.
void DrawScreenSegment(const Segment& s, double perUnit, uint8_t colour, EdgeTrack& track) {
    SetColour(colour);
    const int row = PlotRowOf(s.now * perUnit);
    DrawLine(s.x1, PlotRowOf(s.last * perUnit), s.x2, row);
    if (const std::optional<EdgeArrow> arrow = ArrowWhereCurveLeaves(track, s.x2, row)) {
        DrawEdgeArrow(*arrow, colour);
    }
}

void DrawPageSegment(PrinterPage& page, const ResultPlot& plot, const Segment& s, double perUnit, uint8_t pen) {
    SetPagePenWidth(page, pen);
    DrawPageLine(page, PageCoordinate(plot.LastPageColumn), PageY(plot, s.last * perUnit),
                 PageCoordinate(plot.PageColumn), PageY(plot, s.now * perUnit));
}

// Pass. intensity, (P + S + M) / (Nn t + n0), the end time used for both ends of the
// segment. Where the denominator is 0 or a quotient is not finite the segment is left out.
bool IntensitySegment(const Model& model, int x1, int x2, double lastSum, double sum, double perUnit,
                      Segment& segment) {
    const double d = model.Constants.Nn * model.State.t + model.Constants.n0;
    if (d == 0) return false;
    segment = {x1, x2, lastSum * perUnit / d, sum * perUnit / d};
    return std::isfinite(segment.last) && std::isfinite(segment.now);
}

// One intensity segment in the look of curve `look` (the ethnos's own under "All the
// ethnoses", else curve 8's), on the screen in `colour`.
void DrawIntensity(PrinterPage& page, ResultPlot& plot, const Model& model, int x1, int x2, double lastSum, double sum,
                   int look, uint8_t colour, bool onPage) {
    Segment screen{}, onPaper{};
    if (IntensitySegment(model, x1, x2, lastSum, sum, plot.PixelsPerUnit, screen)) {
        DrawScreenSegment(screen, 1, colour, plot.EdgeTracks[look]);
    }
    if (onPage && IntensitySegment(model, x1, x2, lastSum, sum, plot.PageDotsPerUnit, onPaper)) {
        DrawPageSegment(page, plot, onPaper, 1, CurvePagePen(look));
    }
}

bool PageAdvanced(const ResultPlot& plot) { return plot.PageColumn > plot.LastPageColumn; }

void DrawEveryEthnosIntensity(PrinterPage& page, ResultPlot& plot, const Model& model, int x1, int x2) {
    const ModelState& state = model.State;
    const int m = EthnosInUse(model.Constants);
    for (int k = 1; k <= m; ++k) {
        const double sum = (state.P[k] + state.S[k]) + state.M[k];
        const bool onPage = k == IntensityCurve || (PageAdvanced(plot) && CurvePatternHasDot(k, plot.PageColumn));
        DrawIntensity(page, plot, model, x1, x2, plot.LastIntensitySums[k], sum, k, EthnosColour(k), onPage);
        plot.LastIntensitySums[k] = sum;
    }
}

void DrawChosenCurves(PrinterPage& page, ResultPlot& plot, const CurveSelection& curveFlags, const Model& model,
                      const RunRecord& run, int x1, int x2) {
    OneBased<double, VariableCount>& last = plot.LastPlotValues;
    if (curveFlags[IntensityCurve]) {
        const double lastSum = (last[1] + last[2]) + last[3];
        const double sum = (run.PlotValues[1] + run.PlotValues[2]) + run.PlotValues[3];
        DrawIntensity(page, plot, model, x1, x2, lastSum, sum, IntensityCurve, CurveColour(IntensityCurve), true);
    }
    for (int v = 1; v <= VariableCount; ++v) {
        if (curveFlags[v]) {
            const Segment segment{x1, x2, last[v], run.PlotValues[v]};
            DrawScreenSegment(segment, plot.PixelsPerUnit, CurveColour(v), plot.EdgeTracks[v]);
            if (PageAdvanced(plot) && CurvePatternHasDot(v, plot.PageColumn)) {
                DrawPageSegment(page, plot, segment, plot.PageDotsPerUnit, CurvePagePen(v));
            }
        }
        last[v] = run.PlotValues[v];
    }
}

}  // namespace

std::string PlotTitleFor(uint8_t ethnosSelector) {
    switch (ethnosSelector) {
        case AllEthnosesSelector: return "All the ethnoses";
        case 1: return "The 1-st ethnos";
        case 2: return "The 2-nd ethnos";
        case 3: return "The 3-rd ethnos";
        default: return "The " + std::to_string(ethnosSelector) + "-th ethnos";
    }
}

int ChooseTimeGridStep(uint16_t timeScale) {
    for (int step : TimeGridSteps) {
        if (static_cast<double>(step) / timeScale * PlotSpanPx >= MinTimeGridPx) return step;
    }
    return std::end(TimeGridSteps)[-1];
}

double ChooseValueGridStep(double pixelsPerUnit) {
    for (double step : ValueGridSteps) {
        if (step * pixelsPerUnit >= MinValueGridPx) return step;
    }
    return std::end(ValueGridSteps)[-1];
}

int PlotPageColumnOf(const ResultPlot& plot, double t) {
    return Truncated(t / static_cast<double>(plot.TimeScale) * plot.PageWindowW);
}

int PlotPageRowOf(const ResultPlot& plot, double scaledValue) {
    return plot.PageWindowH - PageZeroAboveBottom - Truncated(scaledValue);
}

// [SECTION] window and grids
ResultPlot DrawPlotWindowAndGrids(ScreenState& screen, PrinterPage& page, PageFontState& pageFont,
                                  const PlotSettings& settings, double yScale, uint8_t ethnosSelector, int pinsShown,
                                  std::string_view titleNote) {
    ResultPlot plot;
    plot.EthnosSelector = ethnosSelector;
    plot.TimeScale = settings.TimeScale;
    plot.PlotTitle = PlotTitleFor(ethnosSelector);
    plot.WindowTitle = plot.PlotTitle;
    if (pinsShown == 1) plot.WindowTitle.append(PinnedRunTitleNote);
    if (pinsShown > 1) plot.WindowTitle.append(", ").append(std::to_string(pinsShown)).append(PinnedRunsTitleNote);
    plot.WindowTitle.append(titleNote);
    std::string title = "Result: ";
    title.append(plot.WindowTitle);
    OpenWindow(screen, PlotWindowX, PlotWindowY, PlotWindowWidth, PlotWindowHeight, 8, title, BodyColour,
               WindowMode::Open);
    SetLineStyle(LineStyle::Dotted, LineThickness::Thin);
    SetColour(GridColour);

    // The page: heading, frame, and the window that the grids and curves are drawn in.
    SetFullPageWindow(page);
    ClearPage(page);
    LoadFont(pageFont.font, pageFont.fontFiles, HeadingFont, true);
    DrawTextCentred(PageTarget(page), pageFont.font, 0, PageWidth(page), 2, "Evalution curves of " + plot.PlotTitle);
    SetPagePenWidth(page, 1);
    DrawPageRectangle(page, 10, 35, PageCoordinate(PageWidth(page) - 5), PageCoordinate(PageHeight(page) / 2 + 25));
    SetPageWindow(page, 12, 37, PageCoordinate(PageWidth(page) - 7), PageCoordinate(PageHeight(page) / 2 + 23));
    SetPagePenWidth(page, 0);
    plot.PageWindowW = PageWindowWidth(page);
    plot.PageWindowH = PageWindowHeight(page);

    LoadFont(pageFont.font, pageFont.fontFiles, PageLabelFont, true);
    DrawTimeGrid(page, pageFont, plot);
    plot.PixelsPerUnit = yScale / 5;
    plot.PageDotsPerUnit = plot.PixelsPerUnit / PlotWindowHeight * plot.PageWindowH;
    DrawValueGrid(page, pageFont, plot);
    return plot;
}

void DrawEthnosKey(ScreenState& screen, int m) {
    // "Ethnoses:" in the labels' colour, then each number in the colour of its ethnos, on
    // the window's body colour, so the grid lines do not run through the text.
    const std::string lead = "Ethnoses:";
    std::vector<std::string> numbers;
    int width = TextWidth(screen.font, lead);
    for (int k = 1; k <= m; ++k) {
        numbers.push_back(IntToText(k));
        width += KeyNumberGapPx + TextWidth(screen.font, numbers.back());
    }
    SetFillColour(BodyColour);
    FillBar(KeyLineX - KeyMarginPx, KeyLineY, KeyLineX + width + KeyMarginPx, KeyLineY + FontHeight(screen.font) - 1);
    SetColour(LabelColour);
    DrawTextAt(ScreenTarget, screen.font, KeyLineX, KeyLineY, lead);
    int x = KeyLineX + TextWidth(screen.font, lead) + KeyNumberGapPx;
    for (int k = 1; k <= m; ++k) {
        SetColour(EthnosColour(k));
        DrawTextAt(ScreenTarget, screen.font, x, KeyLineY, numbers[static_cast<size_t>(k - 1)]);
        x += TextWidth(screen.font, numbers[static_cast<size_t>(k - 1)]) + KeyNumberGapPx;
    }
}

void DrawPlotStep(ResultPlot& plot, PrinterPage& page, const PlotSettings& settings, const Model& model,
                  const RunRecord& run) {
    const double t = model.State.t;
    plot.LastPageColumn = plot.PageColumn;
    plot.PageColumn = static_cast<uint16_t>(std::max(0, PlotPageColumnOf(plot, t)));
    const int x1 = PlotColumnOf(t - model.State.h, plot.TimeScale);
    const int x2 = PlotColumnOf(t, plot.TimeScale);
    SetLineStyle(LineStyle::Solid, LineThickness::Thin);
    if (plot.EthnosSelector == AllEthnosesSelector) {
        DrawEveryEthnosIntensity(page, plot, model, x1, x2);
    } else {
        DrawChosenCurves(page, plot, settings.CurveFlags, model, run, x1, x2);
    }
}

// [SECTION] finish
void DrawPlotEnd(ScreenState& screen, const ResultPlot& plot, const RunRecord& run) {
    // What was drawn stays; the reason the curves end is written below the zero line.
    SetColour(MessageColour);
    if (run.Overflowed) {
        DrawTextAt(ScreenTarget, screen.font, 8, PlotZeroY + 3, "Overflow at t = " + RealToText(run.OverflowTime));
    } else if (plot.StoppedAt) {
        DrawTextAt(ScreenTarget, screen.font, 8, PlotZeroY + 3, "Run stopped at t = " + ValueText(*plot.StoppedAt));
    }
    if (!plot.BandsNote.empty()) DrawTextAt(ScreenTarget, screen.font, BandsNoteX, PlotZeroY + 3, plot.BandsNote);
}

void DeactivatePlotWindow(ScreenState& screen, const ResultPlot& plot) {
    OpenWindow(screen, PlotWindowX, PlotWindowY, PlotWindowWidth, PlotWindowHeight, 8, plot.WindowTitle, BodyColour,
               WindowMode::Deactivate);
}
