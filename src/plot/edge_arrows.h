#pragma once
// The arrows at the result window's edges that say where a curve leaves it: where a
// curve's segment ends above the window's top row (0) or below its bottom row (370),
// coming from inside the window or from beyond the other edge, a small solid triangle in
// the curve's colour points out of the window at that column, its tip on the edge row.
// An arrow comes no closer than ArrowSpacingPx to the one before it of the same curve at
// the same edge, so that a curve that wobbles about the edge leaves one arrow, not a row
// of them. On the screen only: the page has no edge arrows.

#include <cstdint>
#include <optional>

enum class EdgeSide : uint8_t { Inside, Above, Below };

// Where one curve was at its last point, and where its last arrows at each edge stand.
struct EdgeTrack {
    EdgeSide side = EdgeSide::Inside;
    std::optional<int> lastAbove, lastBelow;  // the columns of the last arrows
};

struct EdgeArrow {
    int x = 0;  // client column of the tip
    EdgeSide side = EdgeSide::Above;
};

constexpr int ArrowSpacingPx = 12;
constexpr int ArrowHalfWidthPx = 4;  // the triangle: its base 9 wide, 5 rows from its tip

EdgeSide SideOfRow(int row);  // above the window (row < 0), below it (row > 370), or inside
// The curve's segment ends at client (x, row): the arrow to draw there, if any; the track
// moves on either way.
std::optional<EdgeArrow> ArrowWhereCurveLeaves(EdgeTrack& track, int x, int row);
// The arrow on the screen in `colour`, its column kept within the window; the line
// style is left solid and thin.
void DrawEdgeArrow(const EdgeArrow& arrow, uint8_t colour);
