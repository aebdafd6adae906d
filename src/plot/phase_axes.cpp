#include "plot/phase_axes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/number_text.h"

namespace {

constexpr double MarginShare = 0.05;  // of the range's width, on either side
constexpr double FlatShare = 0.1;     // of a flat range's value, on either side
constexpr double FlatAroundZero = 1;
constexpr int SmallestGridExponent = -3;  // 0.001: the labels show three decimals at most
constexpr double GridMultiples[] = {1, 2, 5};
constexpr double LargestPlainLabel = 1e6;  // from here on the digits would not fit a label

}  // namespace

void Widen(ValueSpan& span, double value) {
    span.least = std::min(span.least, value);
    span.most = std::max(span.most, value);
}

PhaseAxis AxisOver(const ValueSpan& span) {
    if (!(span.least <= span.most)) return PhaseAxis{};
    if (span.least == span.most) {
        const double v = span.least;
        const double reach = v == 0 ? FlatAroundZero : std::abs(v) * FlatShare;
        return {v - reach, v + reach};
    }
    const double margin = (span.most - span.least) * MarginShare;
    PhaseAxis axis{span.least - margin, span.most + margin};
    // A range near the largest reals must not widen into infinity.
    if (!std::isfinite(axis.low) || !std::isfinite(axis.high)) axis = {span.least, span.most};
    return axis;
}

double AxisGridStep(const PhaseAxis& axis, int length, int minGap) {
    const double pixelsPerUnit = length / (axis.high - axis.low);
    // Each decade as a power of ten of its own, so that the steps are the reals nearest
    // to 0.001, 0.002, ... and their multiples the grid values with the fewest digits.
    for (int exponent = SmallestGridExponent;; ++exponent) {
        const double decade = std::pow(10.0, exponent);
        for (double multiple : GridMultiples) {
            const double step = decade * multiple;
            if (!(step * pixelsPerUnit < minGap) || !std::isfinite(step)) return step;
        }
    }
}

int AxisPosition(const PhaseAxis& axis, int length, double value) {
    const double position = (value - axis.low) / (axis.high - axis.low) * length;
    if (std::isnan(position)) return 0;
    return static_cast<int>(std::round(std::clamp(position, -32768.0, 32767.0)));
}

std::string AxisLabel(double value) {
    if (std::abs(value) >= LargestPlainLabel) {
        char text[16];
        std::snprintf(text, sizeof text, "%.3g", value);
        return text;
    }
    if (value >= 0) return RealToText(value);
    std::string label = "-";
    label.append(RealToText(-value));
    return label;
}
