#pragma once
// The result window: its place on the screen and the mapping of its client area, shared
// by the plot that draws in it, the pinned run drawn under the plot and the values
// cursor of its command wait.
//
// CLIENT AREA, 601 x 371 pixels (x 0..600, y 0..370), clipped: time t maps to column
// trunc(t / TimeScale x 600), a value v (v x PixelsPerUnit already taken) to row
// 350 - trunc(v); both are limited to the 16-bit range first, so a value of any size
// lands off the window and never converts out of range.

#include <algorithm>
#include <cmath>
#include <cstdint>

constexpr int PlotWindowX = 20, PlotWindowY = 40;
constexpr int PlotWindowWidth = 600, PlotWindowHeight = 370;
constexpr int PlotClientX = PlotWindowX + 2, PlotClientY = PlotWindowY + 20;  // on the screen
constexpr int PlotZeroY = 350;                                                // the values' zero line on the screen
constexpr int PlotSpanPx = 600;                                               // the time span on the screen
constexpr uint8_t AllEthnosesSelector = 0;                                    // F4; selectors 1..8 plot that ethnos

// A coordinate limited to the 16-bit range (nan as 0), so that it converts to int.
inline double LimitedCoordinate(double value) {
    if (std::isnan(value)) return 0;
    return std::clamp(value, -32768.0, 32767.0);
}
inline int TruncatedCoordinate(double value) { return static_cast<int>(LimitedCoordinate(value)); }

// Inline: the plot takes them for every segment of every curve.
inline int PlotColumnOf(double t, uint16_t timeScale) { return TruncatedCoordinate(t / timeScale * PlotSpanPx); }
inline int PlotRowOf(double scaledValue) { return PlotZeroY - TruncatedCoordinate(scaledValue); }
