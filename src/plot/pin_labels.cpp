/*
 * Builds one line of text that tells how each pin shown on a plot differs from the constants and
 * span in force, and draws it with a sample of each pin's pattern. ChangesOf walks the constants,
 * counting the differences and wording the first; PinDifferences turns that into the label text.
 * DrawPinLabels gathers the labels of the shown pins, picks a font by their total width, clears a
 * strip and draws from left to right. It changes the screen's font on the way and puts it back at
 * the end.
 */
#include "plot/pin_labels.h"

#include <algorithm>
#include <string_view>

#include "constants/constant_keys.h"
#include "platform/framebuffer/surface.h"
#include "plot/result_window.h"
#include "text/number_text.h"
#include "toolkit/dialog_window.h"
#include "toolkit/line_input.h"
#include "toolkit/raster_font.h"

namespace {

constexpr int LineLeft = 8, LineRight = PlotSpanPx - 8;
constexpr int SamplePx = 18, SampleGapPx = 4, LabelGapPx = 14, MarginPx = 3;
constexpr uint8_t LabelColour = 7, BodyColour = 8;
constexpr const char *LineFont = WindowTitleFont, *SmallLineFont = PromptFont;

std::string Change(std::string name, double was, double now) {
    return name.append(" ").append(ValueText(was)).append(" -> ").append(ValueText(now));
}

// The first entry of the constants that differs, in the key table's order over the
// ethnoses of the larger of the two m, and how many differ: every plot names its pins
// again, so only the first difference is made into text.
struct Changes {
    std::string first;
    int count = 0;
    // Takes a callable rather than a string, so that the text is built for the first difference
    // and later ones cost just a count.
    template <typename Text>
    void Add(Text text) {
        if (count++ == 0) first = text();
    }
};

Changes ChangesOf(const PinnedRun& pin, const ModelConstants& now, uint16_t timeScaleNow) {
    Changes changes;
    const ModelConstants& was = pin.constants;
    if (pin.history.TimeScale != timeScaleNow) {
        changes.Add([&] { return "span " + IntToText(pin.history.TimeScale) + " -> " + IntToText(timeScaleNow); });
    }
    if (was.m != now.m) changes.Add([&] { return Change("m", was.m, now.m); });
    // The larger m brings in entries that one of the two runs did not use. The clamp keeps the
    // indices within 1 to MaxEthnoses even if m is out of range.
    const int m = std::clamp(int{std::max(was.m, now.m)}, 1, MaxEthnoses);
    for (const ConstantKey& key : ConstantKeyTable()) {
        const auto compare = [&](int row, int column) {
            const double a = ConstantNumber(was, key, row, column), b = ConstantNumber(now, key, row, column);
            // NaN is unequal to itself, so without the second test an entry that is NaN on both
            // sides would be reported as a change.
            if (a == b || (a != a && b != b)) return;
            changes.Add([&] {
                std::string name = key.name;
                if (key.kind == ConstantKind::Vector) name.append("[").append(IntToText(row)).append("]");
                if (key.kind == ConstantKind::Matrix) {
                    name.append("[").append(IntToText(row)).append(",").append(IntToText(column)).append("]");
                }
                return Change(std::move(name), a, b);
            });
        };
        switch (key.kind) {
            // m was compared before the loop; comparing it here as well would count one change
            // twice.
            case ConstantKind::EthnosCount: break;
            case ConstantKind::Scalar: compare(0, 0); break;
            case ConstantKind::Vector:
                for (int i = 1; i <= m; ++i) compare(i, 0);
                break;
            case ConstantKind::Matrix:
                for (int i = 1; i <= m; ++i) {
                    for (int j = 1; j <= m; ++j) compare(i, j);
                }
                break;
        }
    }
    return changes;
}

struct PinLabel {
    int pin = 1;
    std::string text;
};

// Needs at least one label, as the gap after the last one is taken off. Texts 100 and 120 wide
// give 136 + 156 - 14 = 278.
int LineWidth(const RasterFont& font, const std::vector<PinLabel>& labels) {
    int width = 0;
    for (const PinLabel& label : labels) width += SamplePx + SampleGapPx + TextWidth(font, label.text) + LabelGapPx;
    return width - LabelGapPx;
}

}  // namespace

std::string PinDifferences(const PinnedRun& pin, const ModelConstants& now, uint16_t timeScaleNow) {
    const Changes changes = ChangesOf(pin, now, timeScaleNow);
    if (changes.count == 0) return "as now";
    std::string text = changes.first;
    // The first difference is already in the text, so three differences end in "+2 more".
    if (changes.count > 1) text.append(" +").append(IntToText(changes.count - 1)).append(" more");
    return text;
}

void DrawPinLabels(ScreenState& screen, const std::vector<PinnedRun>& pins, const ModelConstants& now,
                   uint16_t timeScaleNow, uint8_t ethnosSelector) {
    std::vector<PinLabel> labels;
    for (size_t p = 0; p < pins.size(); ++p) {
        if (!PinShownOn(pins[p], ethnosSelector)) continue;
        // The number is the place among all the pins, hidden ones included, because it also
        // selects the pattern: if pin 1 is hidden, the next is still labelled 2 and drawn with
        // pattern 2.
        const int pin = static_cast<int>(p + 1);
        labels.push_back({pin, IntToText(pin) + ": " + PinDifferences(pins[p], now, timeScaleNow)});
    }
    if (labels.empty()) return;
    const RasterFont kept = screen.font;
    // The window titles' font, or the smaller one where four labels do not fit in it.
    LoadFont(screen.font, screen.fontFiles, LineFont, true);
    SetFontStyle(screen.font, 0, 0);
    if (LineLeft + LineWidth(screen.font, labels) > LineRight) {
        LoadFont(screen.font, screen.fontFiles, SmallLineFont, true);
        SetFontStyle(screen.font, 0, 0);
    }
    const int height = FontHeight(screen.font);
    // Measured again, since the font may have changed. The cap keeps the bar within the line's
    // limits when even the smaller font is too wide.
    const int width = std::min(LineWidth(screen.font, labels), LineRight - LineLeft);
    // On the window's body colour, so that the grid lines and curves do not run through it.
    SetFillColour(BodyColour);
    FillBar(LineLeft - MarginPx, PinLabelsRow, LineLeft + width + MarginPx, PinLabelsRow + height - 1);
    const LineStyle style = GetLineStyle();
    const LineThickness thickness = GetLineThickness();
    int x = LineLeft;
    for (const PinLabel& label : labels) {
        // Stops at the first label whose sample would pass the right limit; the test covers the
        // sample and not the text after it.
        if (x + SamplePx > LineRight) break;
        // A fresh pen for each label starts the pattern at its first point. The first call draws
        // one point and the second the other 17, so pin 2's nine-point pattern shows exactly
        // twice.
        PinPen pen{label.pin, LabelColour};
        PinPenTo(pen, x, PinLabelsRow + height / 2);
        PinPenTo(pen, x + SamplePx - 1, PinLabelsRow + height / 2);
        x += SamplePx + SampleGapPx;
        SetColour(LabelColour);
        DrawTextAt(ScreenTarget, screen.font, x, PinLabelsRow, label.text);
        x += TextWidth(screen.font, label.text) + LabelGapPx;
    }
    SetLineStyle(style, thickness);
    screen.font = kept;
}
