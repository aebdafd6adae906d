// The phase plot.
// [SECTION] areas and mapping   [SECTION] grids   [SECTION] the path   [SECTION] the marks' key
// [SECTION] window and page
#include "commands/phase_plot.h"
#include "commands/phase_plot_internal.h"

#include <algorithm>
#include <string>

#include "commands/command_keys.h"
#include "commands/figure_export.h"
#include "commands/phase_curve_choice.h"
#include "model/model_data.h"
#include "platform/framebuffer/bitmap_font.h"
#include "platform/framebuffer/stroke_font.h"
#include "platform/framebuffer/surface.h"
#include "plot/curve_styles.h"
#include "plot/path_arrows.h"
#include "plot/phase_axes.h"
#include "plot/phase_cursor.h"
#include "plot/pinned_paths.h"
#include "plot/result_plot.h"
#include "printing/page_target.h"
#include "printing/printer_page.h"
#include "simulation/run_history.h"
#include "toolkit/dialog_window.h"
#include "toolkit/raster_font.h"

namespace {

// [SECTION] areas and mapping
struct DrawingArea {
    int left, top, right, bottom;
};

constexpr DrawingArea ScreenArea{66, 14, 590, 340};
constexpr int PageAreaLeft = 90, PageAreaTop = 40, PageAreaRightGap = 20, PageAreaBottomGap = 50;
constexpr int ScreenMinGridX = 50, ScreenMinGridY = 25;  // pixels between grid lines at least
constexpr int XLabelSpace = 12;                          // pixels between x labels at least
constexpr int MostGridLines = 40;
constexpr int LabelSize = 4;        // the stroked font's size, as the plot's labels
constexpr int PageDotSpacing = 10;  // dotted page grid lines: a dot every 10
constexpr uint8_t GridColour = 0, FrameColour = 0, LabelColour = 7, MessageColour = 14;
// The marks in bright colours of their own, unless the path has that colour.
constexpr uint8_t StartColour = 11, StartColourOtherwise = 14;  // cyan, yellow
constexpr uint8_t EndColour = 12, EndColourOtherwise = 15;      // red, white
constexpr int StartMarkReach = 2, EndMarkReach = 4;             // pixels either side of the point
constexpr int PageStartReach = 6, PageEndReach = 9;             // dots
constexpr uint8_t PagePathPen = 1;
// The arrowheads that show the way of time: one every so much of the path's length.
constexpr double ArrowSpacingPx = 70, ArrowWingPx = 6, PageArrowSpacing = 130, PageArrowWing = 14;
// The key of the marks, right of the Y curve's name: each mark, then its words.
constexpr int KeyMarkToText = 4, KeyItemGap = 12, PageKeyItemGap = 36;
constexpr int BelowAreaY = ScreenArea.bottom + 16;  // the line of the overflow note and the cursor's values
constexpr const char *StartKeyText = "t = 0", *EndKeyText = "end";
constexpr const char* HeadingFont = "serif18.fnt";
constexpr const char* PageLabelFont = "sserif12.fnt";
constexpr const char* ShortNames[CurveCount + 1] = {"", "P", "S", "M", "O", "T", "C", "L", "Pass. intensity"};

// The two axes of one phase plot: the run's range of each curve.
struct PhaseFrame {
    int ethnos = 1;
    PhaseCurves curves;
    PhaseAxis x, y;
};

bool PointValues(const RunHistory& history, const PhaseFrame& frame, size_t row, double& x, double& y) {
    return HistoryValue(history, row, frame.curves.x, frame.ethnos, x) &&
           HistoryValue(history, row, frame.curves.y, frame.ethnos, y);
}

PhaseFrame FrameOver(const RunHistory& history, int ethnos, PhaseCurves curves) {
    PhaseFrame frame{ethnos, curves, {}, {}};
    ValueSpan xs, ys;
    for (size_t row = 0; row < RowCount(history); ++row) {
        double x = 0, y = 0;
        if (!PointValues(history, frame, row, x, y)) continue;
        Widen(xs, x);
        Widen(ys, y);
    }
    frame.x = AxisOver(xs);
    frame.y = AxisOver(ys);
    return frame;
}

PlotPoint PointIn(const DrawingArea& area, const PhaseFrame& frame, double x, double y) {
    return {area.left + AxisPosition(frame.x, area.right - area.left, x),
            area.bottom - AxisPosition(frame.y, area.bottom - area.top, y)};
}

// The page window inside the frame, absolute, as the result plot's.
DrawingArea PageWindowArea(const PrinterPage& page) { return {12, 37, PageWidth(page) - 7, PageHeight(page) / 2 + 23}; }

// The plot's area, relative to the page window.
DrawingArea PageArea(const PrinterPage& page) {
    const DrawingArea window = PageWindowArea(page);
    return {PageAreaLeft, PageAreaTop, window.right - window.left - PageAreaRightGap,
            window.bottom - window.top - PageAreaBottomGap};
}

int16_t PageCoordinate(int value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

std::string CurveShortName(int curve) { return ShortNames[curve]; }

std::string PhaseTitle(const PhaseFrame& frame) {
    std::string ethnos = PlotTitleFor(static_cast<uint8_t>(frame.ethnos));
    ethnos[0] = 't';  // "The ..." within the sentence
    std::string title = "Phase plot: ";
    title.append(CurveShortName(frame.curves.y)).append(" against ").append(CurveShortName(frame.curves.x));
    title.append(", ").append(ethnos);
    return title;
}

uint8_t MarkColourBeside(uint8_t preferred, uint8_t otherwise, uint8_t pathColour) {
    return preferred == pathColour ? otherwise : preferred;
}

// [SECTION] grids, on the screen and the page alongside
// The x labels stand side by side: the grid lines are at least the widest label apart.
int XLabelGap(const PhaseAxis& axis) {
    const int widest = std::max(StrokedTextWidth(AxisLabel(axis.low), LabelSize),
                                StrokedTextWidth(AxisLabel(axis.high), LabelSize));
    return std::max(ScreenMinGridX, widest + XLabelSpace);
}

void DrawGrids(PrinterPage& page, PageFontState& pageFont, const PhaseFrame& frame, const DrawingArea& pageArea) {
    const DrawingArea& s = ScreenArea;
    LoadFont(pageFont.font, pageFont.fontFiles, PageLabelFont, true);
    const int labelHeight = FontHeight(pageFont.font);
    const double xStep = AxisGridStep(frame.x, s.right - s.left, XLabelGap(frame.x));
    ForEachGridValue(frame.x, xStep, MostGridLines, [&](double value) {
        const PlotPoint at = PointIn(s, frame, value, frame.y.low);
        SetColour(GridColour);
        SetLineStyle(LineStyle::Dotted, LineThickness::Thin);
        DrawLine(at.x, s.top, at.x, s.bottom);
        const int16_t xp = PageCoordinate(PointIn(pageArea, frame, value, frame.y.low).x);
        for (int y = pageArea.top; y <= pageArea.bottom; y += PageDotSpacing)
            PutPagePixel(page, xp, PageCoordinate(y), 1);

        const std::string label = AxisLabel(value);
        SetColour(LabelColour);
        SetLineStyle(LineStyle::Solid, LineThickness::Thin);
        DrawStrokedText(at.x - StrokedTextWidth(label, LabelSize) / 2, s.bottom + 4, label, LabelSize);
        DrawTextAt(PageTarget(page), pageFont.font, xp - TextWidth(pageFont.font, label) / 2, pageArea.bottom + 4,
                   label);
    });
    const double yStep = AxisGridStep(frame.y, s.bottom - s.top, ScreenMinGridY);
    ForEachGridValue(frame.y, yStep, MostGridLines, [&](double value) {
        const PlotPoint at = PointIn(s, frame, frame.x.low, value);
        SetColour(GridColour);
        SetLineStyle(LineStyle::Dotted, LineThickness::Thin);
        DrawLine(s.left, at.y, s.right, at.y);
        const int16_t yp = PageCoordinate(PointIn(pageArea, frame, frame.x.low, value).y);
        for (int x = pageArea.left; x <= pageArea.right; x += PageDotSpacing)
            PutPagePixel(page, PageCoordinate(x), yp, 1);

        const std::string label = AxisLabel(value);
        SetColour(LabelColour);
        SetLineStyle(LineStyle::Solid, LineThickness::Thin);
        DrawStrokedText(s.left - 4 - StrokedTextWidth(label, LabelSize), at.y - 3, label, LabelSize);
        DrawTextAt(PageTarget(page), pageFont.font, pageArea.left - 6 - TextWidth(pageFont.font, label),
                   yp - labelHeight / 2, label);
    });
    // The area's frame and the names of the axes' curves.
    SetColour(FrameColour);
    SetLineStyle(LineStyle::Solid, LineThickness::Thin);
    DrawRectangle(s.left, s.top, s.right, s.bottom);
    SetPagePenWidth(page, 0);
    DrawPageRectangle(page, PageCoordinate(pageArea.left), PageCoordinate(pageArea.top), PageCoordinate(pageArea.right),
                      PageCoordinate(pageArea.bottom));
    const std::string xName = CurveNames[frame.curves.x], yName = CurveNames[frame.curves.y];
    SetColour(LabelColour);
    DrawBitmapText(s.right - BitmapTextWidth(xName), s.bottom + 16, xName);
    DrawBitmapText(2, 2, yName);
    DrawTextAt(PageTarget(page), pageFont.font, pageArea.right - TextWidth(pageFont.font, xName),
               pageArea.bottom + 6 + labelHeight, xName);
    DrawTextAt(PageTarget(page), pageFont.font, 2, pageArea.top - 6 - labelHeight, yName);
}

// [SECTION] the path, on the screen and the page
// The path from row to row; a row without a value breaks it, and a row alone between
// two breaks is a dot.
void DrawPath(PrinterPage& page, const RunHistory& history, const PhaseFrame& frame, const DrawingArea& pageArea,
              uint8_t colour) {
    bool joined = false;
    PlotPoint last{}, lastOnPage{};
    PathArrows arrows = MakePathArrows(ArrowSpacingPx, ArrowWingPx);
    PathArrows pageArrows = MakePathArrows(PageArrowSpacing, PageArrowWing);
    SetColour(colour);
    SetLineStyle(LineStyle::Solid, LineThickness::Thin);
    SetPagePenWidth(page, PagePathPen);
    for (size_t row = 0; row < RowCount(history); ++row) {
        double x = 0, y = 0;
        if (!PointValues(history, frame, row, x, y)) {
            joined = false;
            continue;
        }
        const PlotPoint now = PointIn(ScreenArea, frame, x, y), nowOnPage = PointIn(pageArea, frame, x, y);
        if (joined) {
            DrawLine(last.x, last.y, now.x, now.y);
            AddPathSegment(arrows, last, now);
            AddPathSegment(pageArrows, lastOnPage, nowOnPage);
            DrawPageLine(page, PageCoordinate(lastOnPage.x), PageCoordinate(lastOnPage.y), PageCoordinate(nowOnPage.x),
                         PageCoordinate(nowOnPage.y));
        } else {
            PutPixel(now.x, now.y, colour);
            DrawPageLine(page, PageCoordinate(nowOnPage.x), PageCoordinate(nowOnPage.y), PageCoordinate(nowOnPage.x),
                         PageCoordinate(nowOnPage.y));
        }
        last = now;
        lastOnPage = nowOnPage;
        joined = true;
    }
    // The heads over the whole path, so that no later segment covers one.
    for (const ArrowHead& head : arrows.heads) {
        DrawLine(head.tip.x, head.tip.y, head.leftWing.x, head.leftWing.y);
        DrawLine(head.tip.x, head.tip.y, head.rightWing.x, head.rightWing.y);
    }
    for (const ArrowHead& head : pageArrows.heads) {
        for (const PlotPoint wing : {head.leftWing, head.rightWing}) {
            DrawPageLine(page, PageCoordinate(head.tip.x), PageCoordinate(head.tip.y), PageCoordinate(wing.x),
                         PageCoordinate(wing.y));
        }
    }
}

// The first and the last row that have a point.
bool EndRows(const RunHistory& history, const PhaseFrame& frame, size_t& first, size_t& final) {
    double x = 0, y = 0;
    size_t row = 0;
    while (row < RowCount(history) && !PointValues(history, frame, row, x, y)) ++row;
    if (row == RowCount(history)) return false;
    first = row;
    final = RowCount(history) - 1;
    while (!PointValues(history, frame, final, x, y)) --final;
    return true;
}

// t = 0 (the first row with a point): a filled square; the end: a square ring, its
// middle left to the path.
void DrawEndMarks(PrinterPage& page, const RunHistory& history, const PhaseFrame& frame, const DrawingArea& pageArea,
                  uint8_t pathColour) {
    size_t first = 0, final = 0;
    if (!EndRows(history, frame, first, final)) return;
    double x = 0, y = 0;
    PointValues(history, frame, first, x, y);
    PlotPoint at = PointIn(ScreenArea, frame, x, y), onPage = PointIn(pageArea, frame, x, y);
    SetFillColour(MarkColourBeside(StartColour, StartColourOtherwise, pathColour));
    FillBar(at.x - StartMarkReach, at.y - StartMarkReach, at.x + StartMarkReach, at.y + StartMarkReach);
    SetPageInk(page, 1);
    FillPageBox(page, PageCoordinate(onPage.x - PageStartReach), PageCoordinate(onPage.y - PageStartReach),
                PageCoordinate(onPage.x + PageStartReach), PageCoordinate(onPage.y + PageStartReach));

    PointValues(history, frame, final, x, y);
    at = PointIn(ScreenArea, frame, x, y);
    onPage = PointIn(pageArea, frame, x, y);
    SetColour(MarkColourBeside(EndColour, EndColourOtherwise, pathColour));
    SetLineStyle(LineStyle::Solid, LineThickness::Thin);
    DrawRectangle(at.x - EndMarkReach, at.y - EndMarkReach, at.x + EndMarkReach, at.y + EndMarkReach);
    SetPagePenWidth(page, 1);
    DrawPageRectangle(page, PageCoordinate(onPage.x - PageEndReach), PageCoordinate(onPage.y - PageEndReach),
                      PageCoordinate(onPage.x + PageEndReach), PageCoordinate(onPage.y + PageEndReach));
    SetPagePenWidth(page, 0);
}

// [SECTION] the marks' key
// Above the area's right end, on the screen and the page: the filled square and "t = 0",
// the square ring and "end", each mark as the path has it.
void DrawMarksKey(PrinterPage& page, PageFontState& pageFont, const DrawingArea& pageArea, uint8_t pathColour) {
    const int startSide = 2 * StartMarkReach + 1, endSide = 2 * EndMarkReach + 1;
    const int width = startSide + KeyMarkToText + BitmapTextWidth(StartKeyText) + KeyItemGap + endSide + KeyMarkToText +
                      BitmapTextWidth(EndKeyText);
    int x = ScreenArea.right - width;
    const int middle = 2 + BitmapGlyphSize / 2;  // of the line of the Y curve's name
    SetFillColour(MarkColourBeside(StartColour, StartColourOtherwise, pathColour));
    FillBar(x, middle - StartMarkReach, x + startSide - 1, middle + StartMarkReach);
    x += startSide + KeyMarkToText;
    SetColour(LabelColour);
    DrawBitmapText(x, 2, StartKeyText);
    x += BitmapTextWidth(StartKeyText) + KeyItemGap;
    SetColour(MarkColourBeside(EndColour, EndColourOtherwise, pathColour));
    SetLineStyle(LineStyle::Solid, LineThickness::Thin);
    DrawRectangle(x, middle - EndMarkReach, x + endSide - 1, middle + EndMarkReach);
    x += endSide + KeyMarkToText;
    SetColour(LabelColour);
    DrawBitmapText(x, 2, EndKeyText);

    // The page's key in its label font, on the line of the Y curve's name.
    LoadFont(pageFont.font, pageFont.fontFiles, PageLabelFont, true);
    const int labelHeight = FontHeight(pageFont.font);
    const int top = pageArea.top - 6 - labelHeight, pageMiddle = top + labelHeight / 2;
    const int startDots = 2 * PageStartReach + 1, endDots = 2 * PageEndReach + 1, gap = 2 * KeyMarkToText;
    int xp = pageArea.right - (startDots + gap + TextWidth(pageFont.font, StartKeyText) + PageKeyItemGap + endDots +
                               gap + TextWidth(pageFont.font, EndKeyText));
    SetPageInk(page, 1);
    FillPageBox(page, PageCoordinate(xp), PageCoordinate(pageMiddle - PageStartReach),
                PageCoordinate(xp + startDots - 1), PageCoordinate(pageMiddle + PageStartReach));
    xp += startDots + gap;
    DrawTextAt(PageTarget(page), pageFont.font, xp, top, StartKeyText);
    xp += TextWidth(pageFont.font, StartKeyText) + PageKeyItemGap;
    SetPagePenWidth(page, 1);
    DrawPageRectangle(page, PageCoordinate(xp), PageCoordinate(pageMiddle - PageEndReach),
                      PageCoordinate(xp + endDots - 1), PageCoordinate(pageMiddle + PageEndReach));
    SetPagePenWidth(page, 0);
    xp += endDots + gap;
    DrawTextAt(PageTarget(page), pageFont.font, xp, top, EndKeyText);
}

// A run that ended before its span overflowed: said below the area.
void DrawOverflowNote(const RunHistory& history) {
    if (RowCount(history) == 0) return;
    const double lastT = history.Times.back();
    const double halfStep = static_cast<double>(history.TimeScale) / RunStepDivisor / 2;
    if (lastT >= history.TimeScale - halfStep) return;
    std::string note = "Overflow after t = ";
    note.append(AxisLabel(lastT));
    SetColour(MessageColour);
    DrawBitmapText(ScreenArea.left, BelowAreaY, note);
}

// [SECTION] window and page
void DrawPhaseWindow(ScreenState& screen, const PhaseFrame& frame, WindowMode mode) {
    std::string title = PhaseTitle(frame);
    OpenWindow(screen, PlotWindowX, PlotWindowY, PlotWindowWidth, PlotWindowHeight, 8, title, 8, mode);
}

// The page: heading, frame and window as the result plot's.
DrawingArea StartPage(PrinterPage& page, PageFontState& pageFont, const PhaseFrame& frame) {
    SetFullPageWindow(page);
    ClearPage(page);
    LoadFont(pageFont.font, pageFont.fontFiles, HeadingFont, true);
    DrawTextCentred(PageTarget(page), pageFont.font, 0, PageWidth(page), 2, PhaseTitle(frame));
    SetPagePenWidth(page, 1);
    DrawPageRectangle(page, 10, 35, PageCoordinate(PageWidth(page) - 5), PageCoordinate(PageHeight(page) / 2 + 25));
    const DrawingArea window = PageWindowArea(page);
    SetPageWindow(page, PageCoordinate(window.left), PageCoordinate(window.top), PageCoordinate(window.right),
                  PageCoordinate(window.bottom));
    SetPagePenWidth(page, 0);
    return PageArea(page);
}

int PlottedEthnos(ProgramState& program) {
    const int selector = program.LastHistory.EthnosSelector;
    const int m = EthnosInUse(program.CurrentModel.Constants);
    return selector >= 1 && selector <= m ? selector : 1;
}

void DrawPhasePlot(ScreenState& screen, PrinterPage& page, PageFontState& pageFont, const RunHistory& history,
                   const PhaseFrame& frame) {
    DrawPhaseWindow(screen, frame, WindowMode::Open);
    const DrawingArea pageArea = StartPage(page, pageFont, frame);
    DrawGrids(page, pageFont, frame, pageArea);
    const uint8_t colour = CurveColour(frame.curves.y);
    DrawPath(page, history, frame, pageArea, colour);
    DrawEndMarks(page, history, frame, pageArea, colour);
    DrawMarksKey(page, pageFont, pageArea, colour);
    DrawOverflowNote(history);
}

}  // namespace

PlotPoint PhasePlotPixel(const RunHistory& history, int ethnos, int xCurve, int yCurve, double x, double y) {
    return PointIn(ScreenArea, FrameOver(history, ethnos, {xCurve, yCurve}), x, y);
}

PlotPoint PhasePageDot(const PrinterPage& page, const RunHistory& history, int ethnos, int xCurve, int yCurve, double x,
                       double y) {
    const PlotPoint dot = PointIn(PageArea(page), FrameOver(history, ethnos, {xCurve, yCurve}), x, y);
    const DrawingArea window = PageWindowArea(page);
    return {window.left + dot.x, window.top + dot.y};
}

uint8_t ShowPhasePlot(ProgramState& program) {
    ScreenState& screen = program.Screen;
    PageFontState& pageFont = program.PageFont;
    const PhaseChoice choice = ChoosePhaseCurves(program);
    if (!choice.draw) return choice.command;
    // A run of its own, from a copy: the model's working state stays the last plot's.
    const int ethnos = PlottedEthnos(program);
    Model model = program.CurrentModel;
    const RunHistory history = RecordWholeRun(model, program.Settings.TimeScale, static_cast<uint8_t>(ethnos));
    const PhaseFrame frame = FrameOver(history, ethnos, choice.curves);
    DrawPhasePlot(screen, program.Page, pageFont, history, frame);
    DrawPinnedPaths(program.PinnedRuns, ethnos, choice.curves.x, choice.curves.y,
                    {ScreenArea.left, ScreenArea.top, ScreenArea.right, ScreenArea.bottom, frame.x, frame.y},
                    CurveColour(choice.curves.y));
    if (choice.command != 0) return choice.command;  // F8 in the choice: printed at once
    // Left and Right (PgUp PgDn Home End) move a cursor along the path meanwhile.
    PhaseCursor cursor;
    const PhaseCursorView view{.history = &history,
                               .ethnos = ethnos,
                               .curves = choice.curves,
                               .pixelOf = [&frame](double x, double y) { return PointIn(ScreenArea, frame, x, y); },
                               .textLeft = ScreenArea.left,
                               .textTop = BelowAreaY};
    ScreenNote note;  // what E wrote
    const uint8_t code = WaitForCommandKey(program, [&](CommandKey key) {
        RemoveScreenNote(note);
        if (key.code != 'E' && key.code != 'e') return TakePhaseCursorKey(cursor, view, key);
        note = ExportPhaseFigure(screen, {&history, ethnos, choice.curves.x, choice.curves.y, PhaseTitle(frame)});
        return true;
    });
    DrawPhaseWindow(screen, frame, WindowMode::Deactivate);
    return code;
}
