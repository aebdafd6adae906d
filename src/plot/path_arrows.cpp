/*
 * Walks a path segment by segment and adds arrowheads at even distances, carrying the length left
 * over from one segment to the next in PathArrows, so segments must come in path order.
 */
#include "plot/path_arrows.h"

#include <cassert>
#include <cmath>

namespace {

constexpr double WingAngle = 0.5235987755982988;  // 30 degrees, in radians

PlotPoint Rounded(double x, double y) { return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))}; }

}  // namespace

PathArrows MakePathArrows(double spacing, double length) {
    // A spacing of 0 would leave the loop in AddPathSegment standing at one place without end.
    assert(spacing > 0 && length > 0 && "PathArrows takes a spacing and a wing length above 0");
    PathArrows arrows;
    arrows.spacing = spacing;
    arrows.length = length;
    return arrows;
}

void AddPathSegment(PathArrows& arrows, PlotPoint from, PlotPoint to) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double segment = std::hypot(dx, dy);
    // Also keeps the divisions by the segment's length below from dividing by 0.
    if (segment == 0) return;
    // The way back along the segment, and the wings turned 30 degrees either side of it.
    const double backX = -dx / segment, backY = -dy / segment;
    const double c = std::cos(WingAngle), s = std::sin(WingAngle);
    const double leftX = backX * c - backY * s, leftY = backX * s + backY * c;
    const double rightX = backX * c + backY * s, rightY = -backX * s + backY * c;
    // Each head where the length since the last reaches the spacing.
    double along = arrows.spacing - arrows.sinceLast;
    // With spacing 40, 30 already run and a segment of 100, heads fall at 10, 50 and 90, and 10 is
    // carried on.
    while (along <= segment) {
        const double tipX = from.x + dx * along / segment, tipY = from.y + dy * along / segment;
        arrows.heads.push_back({Rounded(tipX, tipY),
                                Rounded(tipX + leftX * arrows.length, tipY + leftY * arrows.length),
                                Rounded(tipX + rightX * arrows.length, tipY + rightY * arrows.length)});
        along += arrows.spacing;
    }
    arrows.sinceLast = segment - (along - arrows.spacing);
}
