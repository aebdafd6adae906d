/*
 * Maps curve and ethnos numbers to colours, pens and dot patterns, without any state. The numbers
 * must be 1..8; only asserts check this, so a build with NDEBUG does not.
 */
#include "plot/curve_styles.h"

#include <cassert>

namespace {

constexpr int IntensityCurve = 8;
constexpr int PatternPeriod = 16;
constexpr uint8_t IntensityColour = 1;
constexpr int MostEthnoses = 8;
// The screen colour of ethnoses 1..8 (curve_styles.h says why these).
constexpr uint8_t EthnosColours[MostEthnoses] = {15, 14, 11, 0, 9, 5, 3, 13};

}  // namespace

uint8_t CurveColour(int curve) {
    assert(curve >= 1 && curve <= IntensityCurve && "curves are numbered 1..8");
    // Curve 1 gives 15 and curve 7 gives 9.
    return curve == IntensityCurve ? IntensityColour : static_cast<uint8_t>(16 - curve);
}

uint8_t EthnosColour(int ethnos) {
    assert(ethnos >= 1 && ethnos <= MostEthnoses && "ethnoses are numbered 1..8");
    return EthnosColours[ethnos - 1];
}

uint8_t CurvePagePen(int curve) {
    assert(curve >= 1 && curve <= IntensityCurve && "curves are numbered 1..8");
    if (curve == IntensityCurve) return 2;
    return curve > 4 ? 1 : 0;
}

bool CurvePatternHasDot(int curve, int column) {
    assert(curve >= 1 && curve <= IntensityCurve && "curves are numbered 1..8");
    if (curve == IntensityCurve) return true;
    const int phase = column % PatternPeriod;
    // Curves 5..7 reuse the patterns of 1..3 and differ from them by their thicker pen. Curve 6
    // takes case 1; at column 21 its phase is 5, and 5 & 4 is not 0, so there is a gap.
    switch ((curve - 1) % 4) {
        case 0: return true;                                         // solid
        case 1: return (phase & 4) == 0;                             // 4 on, 4 off
        case 2: return (phase & 2) == 0;                             // 2 on, 2 off
        default: return phase <= 7 || (phase >= 10 && phase <= 13);  // 8 on, 2 off, 4 on, 2 off
    }
}
