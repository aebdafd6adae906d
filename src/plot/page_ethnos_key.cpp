/*
 * Clears and frames a box on the printer page, then lists the ethnoses in it, a line each with a
 * name and a pen sample, its height growing with their number.
 */
#include "plot/page_ethnos_key.h"

#include <string>

#include "plot/curve_styles.h"
#include "toolkit/raster_font.h"

namespace {

constexpr const char* KeyFont = "sserif12.fnt";  // the legend panel's
constexpr int LineStep = 18, TextRaise = 9, BottomMargin = 10;
constexpr int SampleLeft = 12, SampleDots = 48, NameX = 70;

}  // namespace

// For m = 3 this is 65 + 2 + 54 + 10 = 131.
int16_t PageEthnosKeyBottom(int m) { return static_cast<int16_t>(PageEthnosKeyTop + 2 + LineStep * m + BottomMargin); }

void DrawPageEthnosKey(PrinterPage& page, PageFontState& pageFont, int m) {
    const int16_t bottom = PageEthnosKeyBottom(m);
    SetFullPageWindow(page);
    // Ink 0 blanks what the page holds under the box; ink 1 must be back before the frame and the
    // lines are drawn.
    SetPageInk(page, 0);
    FillPageBox(page, PageEthnosKeyLeft, PageEthnosKeyTop, PageEthnosKeyRight, bottom);
    SetPageInk(page, 1);
    SetPagePenWidth(page, 0);  // a frame of one dot, as the panel's after a plot of up to 4 ethnoses
    DrawPageRectangle(page, PageEthnosKeyLeft, PageEthnosKeyTop, PageEthnosKeyRight, bottom);
    // From here on positions count from the box's inside, so the frame, given in whole-page dots,
    // has to come first.
    SetPageWindow(page, PageEthnosKeyLeft + 2, PageEthnosKeyTop + 2, PageEthnosKeyRight - 2,
                  static_cast<int16_t>(bottom - 2));
    LoadFont(pageFont.font, pageFont.fontFiles, KeyFont, true);
    for (int k = 1; k <= m; ++k) {
        const int16_t y = static_cast<int16_t>(LineStep * k);
        DrawTextAt(PageTarget(page), pageFont.font, NameX, y - TextRaise, "Ethnos " + std::to_string(k));
        SetPagePenWidth(page, CurvePagePen(k));
        for (int i = 0; i < SampleDots; ++i) {
            const int16_t x = static_cast<int16_t>(SampleLeft + i);
            if (CurvePatternHasDot(k, i)) DrawPageLine(page, x, y, x, y);  // one pen-sized dot
        }
    }
}
