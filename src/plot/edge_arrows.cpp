#include "plot/edge_arrows.h"

#include <algorithm>
#include <cstdlib>

#include "platform/framebuffer/surface.h"
#include "plot/result_window.h"

namespace {

constexpr int TopRow = 0, BottomRow = PlotWindowHeight;  // the client area's rows 0..370

// Whether an arrow at column x keeps its distance from the one before at that edge.
bool FarEnough(const std::optional<int>& last, int x) { return !last || std::abs(x - *last) >= ArrowSpacingPx; }

}  // namespace

EdgeSide SideOfRow(int row) {
    if (row < TopRow) return EdgeSide::Above;
    if (row > BottomRow) return EdgeSide::Below;
    return EdgeSide::Inside;
}

std::optional<EdgeArrow> ArrowWhereCurveLeaves(EdgeTrack& track, int x, int row) {
    const EdgeSide side = SideOfRow(row);
    const bool left = side != EdgeSide::Inside && side != track.side;
    track.side = side;
    if (!left) return std::nullopt;
    std::optional<int>& last = side == EdgeSide::Above ? track.lastAbove : track.lastBelow;
    if (!FarEnough(last, x)) return std::nullopt;
    last = x;
    return EdgeArrow{x, side};
}

void DrawEdgeArrow(const EdgeArrow& arrow, uint8_t colour) {
    const int x = std::clamp(arrow.x, ArrowHalfWidthPx, PlotSpanPx - ArrowHalfWidthPx);
    const bool above = arrow.side == EdgeSide::Above;
    const int tip = above ? TopRow : BottomRow;
    const int inward = above ? 1 : -1;
    SetColour(colour);
    SetLineStyle(LineStyle::Solid, LineThickness::Thin);
    // Row i from the tip is 2 i + 1 wide: 1, 3, 5, 7, 9.
    for (int i = 0; i <= ArrowHalfWidthPx; ++i) DrawLine(x - i, tip + inward * i, x + i, tip + inward * i);
}
