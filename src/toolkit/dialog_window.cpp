#include "toolkit/dialog_window.h"

#include <algorithm>

#include "platform/framebuffer/surface.h"
#include "toolkit/raster_font.h"

namespace {

constexpr int FrameExtraWidth = 4;    // W = width + 4
constexpr int FrameExtraHeight = 22;  // H = height + 18 of title bar + 4
constexpr int TitleBarBottom = 18;
constexpr uint8_t Black = 0;
constexpr uint8_t TitleSlantDivisor = 3;

}  // namespace

void ResetViewport() { SetViewport(0, 0, ScreenWidth - 1, ScreenHeight - 1, false); }

void OpenWindow(ScreenState& screen, int x, int y, int width, int height, int shadow, std::string_view title,
                uint8_t colour, WindowMode mode) {
    const int w = width + FrameExtraWidth, h = height + FrameExtraHeight;
    ResetViewport();
    screen.inputColours.FieldColour = colour;

    uint8_t frame = InactiveFrameColour;
    if (mode == WindowMode::Open) {
        SetLineStyle(LineStyle::Solid, LineThickness::Thin);
        // The body covers the shadow but for its strips right of and below the body:
        // only those are filled (the whole shadow when it lies up or left).
        SetFillColour(Black);
        if (shadow > 0) {
            FillBar(std::max(x + shadow, x + w + 1), y + shadow, x + w + shadow, y + h + shadow);
            if (shadow <= w) FillBar(x + shadow, std::max(y + shadow, y + h + 1), x + w, y + h + shadow);
        } else {
            FillBar(x + shadow, y + shadow, x + w + shadow, y + h + shadow);
        }
        SetFillColour(colour);
        FillBar(x, y, x + w, y + h);
        frame = WindowFrameColour;
    }
    // Deactivating keeps the caller's line style: only colours change.
    SetColour(frame);
    SetFillColour(frame);
    FillBar(x, y, x + w, y + TitleBarBottom);
    DrawRectangle(x, y, x + w, y + h);

    SetFillColour(Black);
    FillBar(x + 2, y + 2, x + 15, y + 15);
    DrawRectangle(x + 6, y + 8, x + 11, y + 9);

    // The title twice, one pixel apart, reads as bold.
    SetColour(Black);
    LoadFont(screen.font, screen.fontFiles, WindowTitleFont, true);
    SetFontStyle(screen.font, 0, TitleSlantDivisor);
    const int centring = (w - TextWidth(screen.font, title)) / 2;
    DrawTextAt(ScreenTarget, screen.font, x + 7 + centring, y - 1, title);
    DrawTextAt(ScreenTarget, screen.font, x + 8 + centring, y - 1, title);

    SetViewport(x + 2, y + 20, x + w - 2, y + h - 2, true);
}
