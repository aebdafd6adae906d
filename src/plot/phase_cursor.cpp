// The phase plot's cursor.
#include "plot/phase_cursor.h"

#include <algorithm>
#include <optional>

#include "model/model_data.h"
#include "platform/framebuffer/bitmap_font.h"
#include "platform/framebuffer/surface.h"
#include "platform/keys/key_queue.h"
#include "plot/curve_styles.h"
#include "plot/result_window.h"
#include "plot/value_cursor.h"
#include "text/number_text.h"
#include "toolkit/dialog_window.h"

namespace {

constexpr int Steps = PlotSpanPx;
constexpr int CrossReach = 6, CrossGap = 1;  // pixels of each arm, and left free around the point
constexpr int TextGapPx = 16, TextPadPx = 2;
constexpr uint8_t CrossColour = 15, TimeColour = 7, TextBoxColour = 8;
// The CSV's names of the curves, as the result plot's cursor writes them.
constexpr const char* CurveLetters[CurveCount + 1] = {"", "P", "S", "M", "O", "T", "C", "L", "I"};
constexpr int ClientLeft = PlotClientX, ClientTop = PlotClientY;
constexpr int ClientRight = PlotClientX + PlotSpanPx, ClientBottom = PlotClientY + PlotWindowHeight;

// The cast makes the division floating: whole-number division would give time 0 at every step
// before the last. With TimeScale 1200, step 300 of 600 is time 600.
double StepTime(const RunHistory& history, int step) { return static_cast<double>(step) / Steps * history.TimeScale; }

// The last step that has a row of the run: the span's end, or where the run stopped.
int LastStep(const RunHistory& history) {
    // Needs at least one row, since it reads the last time; TakePhaseCursorKey checks RowCount
    // before it calls this.
    return std::clamp(PlotColumnOf(history.Times.back(), history.TimeScale), 0, Steps);
}

// A hidden cursor is passed as no place at all, so the step left from its last showing does not
// count and the key starts afresh.
std::optional<int> StepFor(const PhaseCursor& cursor, int lastStep, CommandKey key) {
    return CursorPlaceFor(cursor.shown ? std::optional<int>(cursor.step) : std::nullopt, lastStep, Steps, key);
}

// Copies the client area row by row, right and bottom edges included, straight from screen memory.
// RemoveCursor indexes the copy with the same bounds and width, so the two must change together.
void SaveClientArea(PhaseCursor& cursor) {
    const uint8_t* pixels = ScreenPixels();
    cursor.covered.clear();
    for (int y = ClientTop; y <= ClientBottom; ++y) {
        cursor.covered.insert(cursor.covered.end(), pixels + y * ScreenWidth + ClientLeft,
                              pixels + y * ScreenWidth + ClientRight + 1);
    }
}

// Puts the saved pixels back by screen coordinates, so the viewport has to be reset before the
// call. When no cursor is shown it does nothing, and a stale or empty copy is not read.
void RemoveCursor(PhaseCursor& cursor) {
    if (!cursor.shown) return;
    const int width = ClientRight - ClientLeft + 1;
    for (int y = ClientTop; y <= ClientBottom; ++y) {
        for (int x = ClientLeft; x <= ClientRight; ++x) {
            PutPixel(x, y, cursor.covered[static_cast<size_t>((y - ClientTop) * width + (x - ClientLeft))]);
        }
    }
    cursor.shown = false;
}

// The cross at the row's point, and the text line on a box of the window's colour.
void DrawCursor(PhaseCursor& cursor, const PhaseCursorView& view) {
    // The copy is taken before anything is drawn, and with the previous cursor already removed;
    // otherwise the old cross would be saved as part of the plot.
    SaveClientArea(cursor);
    cursor.shown = true;
    SetViewport(ClientLeft, ClientTop, ClientRight, ClientBottom, true);
    const RunHistory& history = *view.history;
    const size_t row = RowAtTime(history, StepTime(history, cursor.step));
    double x = 0, y = 0;
    if (HistoryValue(history, row, view.curves.x, view.ethnos, x) &&
        HistoryValue(history, row, view.curves.y, view.ethnos, y)) {
        const PlotPoint at = view.pixelOf(x, y);
        SetColour(CrossColour);
        SetLineStyle(LineStyle::Solid, LineThickness::Thin);
        // Each arm covers offsets 2 to 6 from the point, five pixels, so the point and its direct
        // neighbours stay visible.
        DrawLine(at.x - CrossReach, at.y, at.x - CrossGap - 1, at.y);
        DrawLine(at.x + CrossGap + 1, at.y, at.x + CrossReach, at.y);
        DrawLine(at.x, at.y - CrossReach, at.x, at.y - CrossGap - 1);
        DrawLine(at.x, at.y + CrossGap + 1, at.x, at.y + CrossReach);
    }
    const std::vector<PhaseCursorPiece> pieces = PhaseCursorTexts(view, cursor.step);
    int width = 0;
    for (const PhaseCursorPiece& piece : pieces) width += BitmapTextWidth(piece.text) + TextGapPx;
    SetFillColour(TextBoxColour);
    // The sum counts a gap after the last piece too, which is taken off here. Pieces 40, 48 and 56
    // wide sum to 192 with their gaps, and the box spans 176 plus the padding on both sides.
    FillBar(view.textLeft - TextPadPx, view.textTop - TextPadPx, view.textLeft + width - TextGapPx + TextPadPx,
            view.textTop + BitmapGlyphSize - 1 + TextPadPx);
    int textX = view.textLeft;
    for (const PhaseCursorPiece& piece : pieces) {
        SetColour(piece.colour);
        DrawBitmapText(textX, view.textTop, piece.text);
        textX += BitmapTextWidth(piece.text) + TextGapPx;
    }
}

}  // namespace

// Needs a history with at least one row. DrawCursor looks up the row from the same step in the
// same way, so the cross and the text agree.
std::vector<PhaseCursorPiece> PhaseCursorTexts(const PhaseCursorView& view, int step) {
    const RunHistory& history = *view.history;
    const size_t row = RowAtTime(history, StepTime(history, step));
    const auto named = [&](int curve) {
        double value = 0;
        std::string text = CurveLetters[curve];
        text.append(" ").append(HistoryValue(history, row, curve, view.ethnos, value) ? ValueText(value) : "-");
        return PhaseCursorPiece{text, CurveColour(curve)};
    };
    // The time written is the row's own, which can differ from the step's nominal time where no
    // row falls exactly on it.
    return {{"t " + ValueText(history.Times[row]), TimeColour}, named(view.curves.x), named(view.curves.y)};
}

// Saves the viewport, colour and line style, works from a reset viewport, and restores them on
// both outcomes, so the caller's drawing state survives DrawCursor's changes.
bool TakePhaseCursorKey(PhaseCursor& cursor, const PhaseCursorView& view, CommandKey key) {
    const Viewport viewport = GetViewport();
    const uint8_t colour = GetColour();
    const LineStyle style = GetLineStyle();
    const LineThickness thickness = GetLineThickness();
    ResetViewport();
    const RunHistory& history = *view.history;
    // Worked out before RemoveCursor, which clears the shown flag that StepFor reads; in the other
    // order each key would start the cursor anew. An empty run gives no step, so the key counts as
    // not taken.
    const std::optional<int> step = RowCount(history) == 0 ? std::nullopt : StepFor(cursor, LastStep(history), key);
    RemoveCursor(cursor);
    const bool taken = step.has_value();
    if (taken) {
        cursor.step = std::clamp(*step, 0, LastStep(history));
        DrawCursor(cursor, view);
    }
    SetViewport(viewport.left, viewport.top, viewport.right, viewport.bottom, viewport.clip);
    SetColour(colour);
    SetLineStyle(style, thickness);
    return taken;
}
