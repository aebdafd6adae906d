/*
 * Maps a time and a scaled value to client pixels, cutting fractions toward zero after a 16-bit
 * limit; nan counts as 0.
 */
#include "commands/result_window.h"

#include <algorithm>
#include <cmath>

namespace {

int Truncated(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(value, -32768.0, 32767.0));
}

}  // namespace

int PlotColumnOf(double t, uint16_t timeScale) { return Truncated(t / timeScale * PlotSpanPx); }

int PlotRowOf(double scaledValue) { return PlotZeroY - Truncated(scaledValue); }
