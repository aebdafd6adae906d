// The values cursor.
// [SECTION] layout   [SECTION] the text line   [SECTION] covered pixels   [SECTION] keys
#include "plot/value_cursor.h"
#include "plot/value_cursor_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "model/model_data.h"
#include "platform/framebuffer/surface.h"
#include "platform/keys/key_queue.h"
#include "plot/curve_styles.h"
#include "plot/observation_marks.h"
#include "plot/result_window.h"
#include "text/number_text.h"
#include "toolkit/dialog_window.h"
#include "toolkit/line_input.h"
#include "toolkit/raster_font.h"

namespace {

// [SECTION] layout
// The text box fills the client area's rows below the zero line (where the overflow
// message stands, covered while the cursor is shown); the cursor's line stops above it.
// Texts that do not fit into one line of the box's width go on in a second line, the
// box growing upwards over the plot as far as it needs; when two lines of the usual font
// do not hold them (8 ethnoses of values with a power of ten) the smaller font does.
constexpr int TextTop = PlotZeroY + 2, TextBottom = PlotWindowHeight;
constexpr const char *LineFont = WindowTitleFont, *SmallLineFont = PromptFont;
constexpr int MostLinesInLineFont = 2;
constexpr int TextLeft = 4, TextRight = PlotSpanPx - 4, TextGapPx = 10;
// The texts on a black strip, where every curve's colour reads, and not the window body's
// dark grey, which the grey M and the blue Pass. intensity hardly stand out of.
constexpr uint8_t TimeColour = 7;
constexpr int IntensityCurve = 8;
constexpr int ColumnsPerEthnos = 8;  // the band table's places: P S M O T C L I of each ethnos
constexpr size_t BandLevels = 4, BandLowLevel = 0, BandHighLevel = 3;  // 5, 25, 75, 95: the 5-95 % band
constexpr int BandDigits = 3;
// The CSV's names of the curves, so the line reads as its header does.
constexpr const char* CurveLetters[CurveCount + 1] = {"", "P", "S", "M", "O", "T", "C", "L", "I"};

// The last column that has a row of the run: the run's end, or where it stopped.
int LastColumn(const RunHistory& history) {
    return std::clamp(PlotColumnOf(history.Times.back(), history.TimeScale), 0, PlotSpanPx);
}

size_t RowAtColumn(const RunHistory& history, int column) {
    return RowAtTime(history, static_cast<double>(column) / PlotSpanPx * history.TimeScale);
}

std::string NamedValue(const std::string& name, double value) {
    std::string text = name;
    text.append(" ");
    text.append(ValueText(value));
    return text;
}

// A band's end to three significant digits, its zeros kept ("4.40"): a band is no finer.
std::string BandEndText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%#.*g", BandDigits, value);
    std::string shown = text;
    if (!shown.empty() && shown.back() == '.') shown.pop_back();
    return shown;
}

// " [2.91 4.40]": the 5-95 % band of variable v of `ethnos` in the table's row at time t,
// or nothing where the table holds no such curve or no value there.
std::string BandText(const BandTable& bands, double t, int variable, int ethnos) {
    const int place = (ethnos - 1) * ColumnsPerEthnos + variable - 1;
    const auto held = std::find(bands.columns.begin(), bands.columns.end(), place);
    if (held == bands.columns.end() || bands.times.empty() || bands.levelCount != BandLevels) return {};
    // The table's row of the latest t at or before the cursor's (row 0 before the first).
    const auto after = std::upper_bound(bands.times.begin(), bands.times.end(), t);
    const size_t row = after == bands.times.begin() ? 0 : static_cast<size_t>(after - bands.times.begin() - 1);
    const size_t column = static_cast<size_t>(held - bands.columns.begin());
    const double low = BandValue(bands, row, column, BandLowLevel), high = BandValue(bands, row, column, BandHighLevel);
    if (!std::isfinite(low) || !std::isfinite(high)) return {};
    return " [" + BandEndText(low) + " " + BandEndText(high) + "]";
}

// " obs 3.5": the observation of the curve whose time maps to the cursor's column, or nothing.
std::string ObservationText(const Observations* observed, const RunHistory& history, int column, int variable,
                            int ethnos) {
    if (!observed) return {};
    const std::optional<double> value = ObservationAtColumn(*observed, history.TimeScale, column, variable, ethnos);
    if (!value) return {};
    return " obs " + ValueText(*value);
}

// " p1 3.5 p2 3.61": the value of the curve in each pin the plot shows, at time t, where
// the pin has a row at or before it and the curve a value there.
std::string PinsText(const std::vector<PinnedRun>* pins, uint8_t ethnosSelector, double t, int variable, int ethnos) {
    if (!pins) return {};
    std::string text;
    for (size_t p = 0; p < pins->size(); ++p) {
        const RunHistory& pinned = (*pins)[p].history;
        if (!PinShownOn((*pins)[p], ethnosSelector) || RowCount(pinned) == 0 || t > pinned.Times.back()) continue;
        double value = 0;
        if (!HistoryValue(pinned, RowAtTime(pinned, t), variable, ethnos, value)) continue;
        text.append(" p").append(IntToText(static_cast<int>(p + 1))).append(" ").append(ValueText(value));
    }
    return text;
}

}  // namespace

// [SECTION] the text line
// "t = 600" in grey, then each drawn curve's letter and value in its colour: the chosen
// curves of the plotted ethnos in the CSV's order (P S M O T C L I), or under "All the
// ethnoses" I1..Im, each ethnos's Pass. intensity. A Pass. intensity without a value
// (its reference 0) is left out, as the CSV leaves its field empty.
std::vector<std::pair<std::string, uint8_t>> CursorLineTexts(const RunHistory& history,
                                                             const CurveSelection& curveFlags, int column,
                                                             const BandTable* bands, const Observations* observed,
                                                             const std::vector<PinnedRun>* pins) {
    std::vector<std::pair<std::string, uint8_t>> texts;
    const size_t row = RowAtColumn(history, column);
    std::string time = "t = ";
    time.append(ValueText(history.Times[row]));
    texts.emplace_back(time, TimeColour);
    double value = 0;
    if (history.EthnosSelector == AllEthnosesSelector) {
        for (int k = 1; k <= history.m; ++k) {
            if (!HistoryValue(history, row, IntensityCurve, k, value)) continue;
            std::string name = CurveLetters[IntensityCurve];
            name.append(IntToText(k));
            std::string text = NamedValue(name, value);
            if (bands) text.append(BandText(*bands, history.Times[row], IntensityCurve, k));
            text.append(ObservationText(observed, history, column, IntensityCurve, k));
            text.append(PinsText(pins, history.EthnosSelector, history.Times[row], IntensityCurve, k));
            texts.emplace_back(text, EthnosColour(k));
        }
        return texts;
    }
    for (int v = 1; v <= CurveCount; ++v) {
        if (!curveFlags[v] || !HistoryValue(history, row, v, history.EthnosSelector, value)) continue;
        std::string text = NamedValue(CurveLetters[v], value);
        if (bands) text.append(BandText(*bands, history.Times[row], v, history.EthnosSelector));
        text.append(ObservationText(observed, history, column, v, history.EthnosSelector));
        text.append(PinsText(pins, history.EthnosSelector, history.Times[row], v, history.EthnosSelector));
        texts.emplace_back(text, CurveColour(v));
    }
    return texts;
}

// Each text of the line at its place in the client area, in `font`: from the left, a
// gap between them; a text that would pass the right margin starts the next line. The
// box is one line high at the least, the rows below the zero line.
CursorTextLayout LayOutInFont(ScreenState& screen, const std::vector<std::pair<std::string, uint8_t>>& texts,
                              const char* font) {
    LoadFont(screen.font, screen.fontFiles, font, true);
    SetFontStyle(screen.font, 0, 0);
    CursorTextLayout layout;
    layout.font = font;
    const int lineHeight = FontHeight(screen.font);
    int x = TextLeft, line = 0;
    std::vector<int> lines;
    for (const auto& [text, colour] : texts) {
        const int width = TextWidth(screen.font, text);
        if (x > TextLeft && x + width > TextRight) {
            ++line;
            x = TextLeft;
        }
        layout.texts.push_back({text, colour, x, 0});
        lines.push_back(line);
        x += width + TextGapPx;
    }
    layout.lines = line + 1;
    const int height = std::max(TextBottom - TextTop + 1, layout.lines * lineHeight + 2);
    layout.top = TextBottom + 1 - height;
    const int firstLineY = layout.top + (height - layout.lines * lineHeight) / 2;
    for (size_t i = 0; i < layout.texts.size(); ++i) layout.texts[i].y = firstLineY + lines[i] * lineHeight;
    return layout;
}

// The window titles' font while the texts take two lines at most; values of a power of
// ten under all 8 ethnoses take three in it, and two in the smaller font.
CursorTextLayout LayOutCursorTexts(ScreenState& screen, const std::vector<std::pair<std::string, uint8_t>>& texts) {
    const CursorTextLayout layout = LayOutInFont(screen, texts, LineFont);
    if (layout.lines <= MostLinesInLineFont) return layout;
    return LayOutInFont(screen, texts, SmallLineFont);
}

namespace {

// [SECTION] covered pixels
// A box of the client area, both corners included, in screen coordinates.
struct ClientBox {
    int left, top, right, bottom;
};

ClientBox CursorLineBox(int column, int textTop) {
    return {PlotClientX + column, PlotClientY, PlotClientX + column, PlotClientY + textTop - 1};
}

ClientBox TextBox(int textTop) {
    return {PlotClientX, PlotClientY + textTop, PlotClientX + PlotSpanPx, PlotClientY + TextBottom};
}

std::vector<uint8_t> CoveredPixels(const ClientBox& box) {
    std::vector<uint8_t> covered;
    const uint8_t* pixels = ScreenPixels();
    for (int y = box.top; y <= box.bottom; ++y) {
        covered.insert(covered.end(), pixels + y * ScreenWidth + box.left, pixels + y * ScreenWidth + box.right + 1);
    }
    return covered;
}

void PutBack(const ClientBox& box, const std::vector<uint8_t>& covered) {
    const int width = box.right - box.left + 1;
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            PutPixel(x, y, covered[static_cast<size_t>((y - box.top) * width + (x - box.left))]);
        }
    }
}

void DrawCursor(ScreenState& screen, ValueCursor& cursor, const RunHistory& history, const CurveSelection& curveFlags,
                const BandTable* bands, const Observations* observed, const std::vector<PinnedRun>* pins) {
    const CursorTextLayout layout = LayOutCursorTexts(screen, CursorLineTexts(history, curveFlags, cursor.column, bands,
                                                                              observed, pins));
    cursor.textTop = layout.top;
    cursor.coveredColumn = CoveredPixels(CursorLineBox(cursor.column, cursor.textTop));
    cursor.coveredText = CoveredPixels(TextBox(cursor.textTop));
    cursor.shown = true;

    SetViewport(PlotClientX, PlotClientY, PlotClientX + PlotSpanPx, PlotClientY + PlotWindowHeight, true);
    SetColour(CursorLineColour);
    SetLineStyle(LineStyle::Solid, LineThickness::Thin);
    DrawLine(cursor.column, 0, cursor.column, cursor.textTop - 1);
    SetFillColour(CursorStripColour);
    FillBar(0, cursor.textTop, PlotSpanPx, TextBottom);
    LoadFont(screen.font, screen.fontFiles, layout.font, true);
    SetFontStyle(screen.font, 0, 0);
    for (const PlacedCursorText& placed : layout.texts) {
        SetColour(placed.colour);
        DrawTextAt(ScreenTarget, screen.font, placed.x, placed.y, placed.text);
    }
}

void RemoveCursor(ValueCursor& cursor) {
    if (!cursor.shown) return;
    PutBack(TextBox(cursor.textTop), cursor.coveredText);
    PutBack(CursorLineBox(cursor.column, cursor.textTop), cursor.coveredColumn);
    cursor = ValueCursor{};
}

// [SECTION] keys

}  // namespace

bool TakeCursorKey(ScreenState& screen, ValueCursor& cursor, const RunHistory& history,
                   const CurveSelection& curveFlags, CommandKey key, const BandTable* bands,
                   const Observations* observed, const std::vector<PinnedRun>* pins) {
    const Viewport viewport = GetViewport();
    const uint8_t colour = GetColour();
    const LineStyle style = GetLineStyle();
    const LineThickness thickness = GetLineThickness();
    const RasterFont font = screen.font;
    ResetViewport();
    const std::optional<int> column = RowCount(history) == 0
                                          ? std::nullopt
                                          : CursorPlaceFor(cursor.shown ? std::optional<int>(cursor.column)
                                                                        : std::nullopt,
                                                           LastColumn(history), PlotSpanPx, key);
    RemoveCursor(cursor);
    const bool taken = column.has_value();
    if (taken) {
        cursor.column = std::clamp(*column, 0, LastColumn(history));
        DrawCursor(screen, cursor, history, curveFlags, bands, observed, pins);
    }
    SetViewport(viewport.left, viewport.top, viewport.right, viewport.bottom, viewport.clip);
    SetColour(colour);
    SetLineStyle(style, thickness);
    screen.font = font;
    return taken;
}

std::optional<int> CursorPlaceFor(std::optional<int> at, int last, int span, CommandKey key) {
    if (key.code != KeyExtended) return std::nullopt;
    const int from = at.value_or(std::min(span / 2, last));
    const int page = at ? span / 10 : 0, step = at ? 1 : 0;
    switch (key.scanCode) {
        case ScanHome: return 0;
        case ScanEnd: return last;
        case ScanLeft: return from - step;
        case ScanRight: return from + step;
        case ScanPgUp: return from - page;
        case ScanPgDn: return from + page;
        default: return std::nullopt;
    }
}
