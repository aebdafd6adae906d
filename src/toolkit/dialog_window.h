#pragma once
// Dialog windows in the program's one house style: a drop shadow, a filled body, a
// white title bar with a close box and the title centred in bold, and a clipped client
// area into which the caller draws. A window is only pixels: leaving it repaints its
// title bar and frame light grey (WindowMode::Deactivate) and changes nothing else.
//
// GEOMETRY of OpenWindow(x, y, width, height, shadow s, ...), screen coordinates,
// W = width + 4, H = height + 22, every box including both corners:
//  - shadow (x + s, y + s)-(x + W + s, y + H + s) black; body (x, y)-(x + W, y + H);
//  - title bar (x, y)-(x + W, y + 18) and frame (x, y)-(x + W, y + H) in white
//    (light grey when inactive); close box (x + 2, y + 2)-(x + 15, y + 15) black with
//    the bar (x + 6, y + 8)-(x + 11, y + 9) in the frame colour;
//  - client area (x + 2, y + 20)-(x + W - 2, y + H - 2), width + 1 by height + 1 pixels,
//    clipped: the caller's coordinates are relative to its top-left corner.

#include <cstdint>
#include <string_view>

#include "toolkit/screen_state.h"

enum class WindowMode {
    Open,        // draws the whole window
    Deactivate,  // repaints title bar, frame and close box as inactive
};
constexpr uint8_t WindowFrameColour = 15;    // white: the active title bar
constexpr uint8_t InactiveFrameColour = 13;  // light grey
constexpr const char* WindowTitleFont = "Sserif12.fnt";

void ResetViewport();  // the whole screen, (0, 0)-(639, 479), clipping off
// Draws (WindowMode::Open) or deactivates a window; leaves the viewport on its client area,
// the drawing and fill colour black, the screen's font holding the title font, plain, and
// the line input's field colour at the body colour (a field in the window stands on its body).
void OpenWindow(ScreenState& screen, int x, int y, int width, int height, int shadow, std::string_view title,
                uint8_t colour, WindowMode mode);
