/*
 * Adds the pinned runs to a printed plot: first their curves inside the plot's page window, then a
 * key with a pattern sample and a label for each. The scales are rebuilt from the settings, and
 * the window is widened to the full page before the key, whose places are in page dots. If no pin
 * belongs to the plot, it returns before touching the page or the font.
 */
#include "plot/pinned_page.h"

#include <string>

#include "plot/pin_labels.h"
#include "plot/result_plot.h"
#include "plot/result_window.h"
#include "toolkit/raster_font.h"

namespace {

// The key's place in page dots: below the legend panel (40, 65)-(300, 233), a line every 18.
constexpr int16_t KeyLeft = 40, KeyTop = 245;
constexpr int KeyLineStep = 18, SampleDots = 48,
              LabelX = 70;  // the label after the sample, as the legend panel has its names
constexpr const char* KeyFont = "sserif12.fnt";

int16_t Dots(int value) { return static_cast<int16_t>(value); }

}  // namespace

bool DrawPinsOnPage(PrinterPage& page, PageFontState& pageFont, const std::vector<PinnedRun>& pins,
                    uint8_t ethnosSelector, const PlotSettings& settings, const ModelConstants& now) {
    bool any = false;
    for (const PinnedRun& pin : pins) any = any || PinShownOn(pin, ethnosSelector);
    if (!any) return false;
    // The page window and the scales as the result plot drew into it.
    SetPageWindow(page, 12, 37, Dots(PageWidth(page) - 7), Dots(PageHeight(page) / 2 + 23));
    ResultPlot plot;
    plot.EthnosSelector = ethnosSelector;
    plot.TimeScale = settings.TimeScale;
    plot.PageWindowW = PageWindowWidth(page);
    plot.PageWindowH = PageWindowHeight(page);
    plot.PixelsPerUnit = settings.YScale / 5.0;
    // Keeps a value at the same fraction of the height as on the screen: 20 pixels per unit become
    // 40 dots where the page window is twice as tall.
    plot.PageDotsPerUnit = plot.PixelsPerUnit / PlotWindowHeight * plot.PageWindowH;
    DrawPinnedCurvesOnPage(page, plot, pins, settings.CurveFlags);

    SetFullPageWindow(page);
    LoadFont(pageFont.font, pageFont.fontFiles, KeyFont, true);
    int line = 0;
    for (size_t p = 0; p < pins.size(); ++p) {
        if (!PinShownOn(pins[p], ethnosSelector)) continue;
        // Counts shown pins only, so hidden ones leave no blank line: 245, 263, 281.
        const int y = KeyTop + KeyLineStep * line++;
        PinPen pen{static_cast<int>(p + 1), 1};
        for (int k = 0; k < SampleDots; ++k) {
            // 48 dots make 16 pattern points; pin 1 repeats four times, 6 dots on and 6 off.
            if (PinPatternHasDot(pen.pin, k / PageDotsPerPatternPoint))
                PutPagePixel(page, Dots(KeyLeft + k), Dots(y), 1);
        }
        const std::string label = std::to_string(p + 1) + ": " + PinDifferences(pins[p], now, settings.TimeScale);
        DrawTextAt(PageTarget(page), pageFont.font, KeyLeft + LabelX, y - 9, label);
    }
    return true;
}
