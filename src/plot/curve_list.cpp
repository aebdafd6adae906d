/*
 * Draws the parts of a curve list, with CurveLineY as the shared source of each line's height so
 * that samples and names stay level. All of it works through the surface's current colour, line
 * style and position, and only DrawLineArrow restores any of that: the line style, but not the
 * colour or position.
 */
#include "plot/curve_list.h"

#include "model/model_data.h"
#include "platform/framebuffer/bitmap_font.h"
#include "platform/framebuffer/surface.h"
#include "plot/curve_styles.h"

namespace {

constexpr int SampleLeft = 12, SampleRight = 42, NameX = 50, NameRaise = 4;
constexpr int ArrowLength = 8, ArrowBarb = 3, ArrowSpread = 2;

}  // namespace

int CurveLineY(const CurveList& list, int curve) { return list.top + CurveLineSpacing * curve; }

void DrawCurveSamples(const CurveList& list, const CurveSelection& shown, uint8_t bodyColour) {
    SetLineStyle(LineStyle::Solid, LineThickness::Thick);
    for (int i = 1; i <= CurveCount; ++i) {
        // A hidden curve is painted over rather than skipped, so redrawing the list erases a
        // sample shown earlier.
        SetColour(shown[i] ? CurveColour(i) : bodyColour);
        const int y = CurveLineY(list, i);
        DrawLine(list.left + SampleLeft, y, list.left + SampleRight, y);
    }
}

void DrawCurveNames(const CurveList& list, uint8_t colour) {
    SetColour(colour);
    for (int i = 1; i <= CurveCount; ++i) {
        DrawBitmapText(list.left + NameX, CurveLineY(list, i) - NameRaise, CurveNames[i]);
    }
}

void DrawLineArrow(int x, int y, uint8_t colour) {
    const LineStyle style = GetLineStyle();
    const LineThickness thickness = GetLineThickness();
    SetColour(colour);
    SetLineStyle(LineStyle::Solid, LineThickness::Thin);
    const int tip = x + ArrowLength;
    MoveTo(x, y);
    DrawLineTo(tip, y);
    DrawLineTo(tip - ArrowBarb, y - ArrowSpread);
    // Retraces the first barb so that the second one also starts at the tip.
    DrawLineTo(tip, y);
    DrawLineTo(tip - ArrowBarb, y + ArrowSpread);
    SetLineStyle(style, thickness);
}
