// The arrows at the result window's edges: where a curve's points leave the window and
// where an arrow is drawn for them, and the arrow's pixels.
#include "plot/edge_arrows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framebuffer/surface.h"
#include "plot/result_window.h"
#include "test_support.h"
#include "toolkit/dialog_window.h"

namespace {

struct Point {
    int x, row;
};

// The arrows of a curve through `points`, as "A12" (above at x 12) and "B30" (below at 30).
std::string ArrowsOf(const std::vector<Point>& points) {
    EdgeTrack track;
    std::string arrows;
    for (const Point& p : points) {
        if (const std::optional<EdgeArrow> arrow = ArrowWhereCurveLeaves(track, p.x, p.row)) {
            arrows += (arrows.empty() ? "" : " ") + std::string(arrow->side == EdgeSide::Above ? "A" : "B") +
                      std::to_string(arrow->x);
        }
    }
    return arrows;
}

TEST(EdgeArrowsTest, AnArrowWhereACurveLeavesTheWindowNotWhileItStaysOutside) {
    const struct {
        const char* what;
        std::vector<Point> points;
        const char* arrows;
    } cases[] = {
        {"inside, on both edge rows", {{0, 350}, {1, 0}, {2, 370}, {3, 200}}, ""},
        {"out over the top, once", {{0, 300}, {1, 100}, {2, -1}, {3, -500}, {4, -2}}, "A2"},
        {"out under the bottom", {{0, 350}, {5, 371}, {6, 400}}, "B5"},
        {"outside from the first point", {{0, -40}, {1, -40}}, "A0"},
        {"from above to below in one step", {{0, 10}, {3, -5}, {4, 900}}, "A3 B4"},
        {"back in and out again far enough", {{0, 10}, {10, -5}, {15, 5}, {22, -1}}, "A10 A22"},
        {"back in and out again too close", {{0, 10}, {10, -5}, {12, 5}, {21, -1}}, "A10"},
        {"each edge spaced on its own", {{0, 10}, {10, -5}, {11, 380}, {12, -5}}, "A10 B11"},
    };
    for (const auto& c : cases) EXPECT_EQ(ArrowsOf(c.points), c.arrows) << c.what;
}

TEST(EdgeArrowsTest, TheArrowPointsOutOfTheWindowFromItsEdgeRow) {
    ResetScreenAndKeys();
    SetViewport(PlotClientX, PlotClientY, PlotClientX + PlotWindowWidth, PlotClientY + PlotWindowHeight, true);
    DrawEdgeArrow({300, EdgeSide::Above}, 14);
    DrawEdgeArrow({-50, EdgeSide::Below}, 11);  // kept within the window's columns
    ResetViewport();
    const auto at = [](int x, int y) { return GetPixel(PlotClientX + x, PlotClientY + y); };
    // Above: the tip on row 0, the rows widening to 9 pixels on row 4, and nothing below.
    for (int i = 0; i <= ArrowHalfWidthPx; ++i) {
        EXPECT_EQ(at(300 - i, i), 14) << i;
        EXPECT_EQ(at(300 + i, i), 14) << i;
        EXPECT_EQ(at(300 - i - 1, i), 0) << i;
    }
    EXPECT_EQ(at(300, ArrowHalfWidthPx + 1), 0);
    // Below: the tip on row 370 at column 4, the base on row 366 from column 0 to 8.
    EXPECT_EQ(at(4, PlotWindowHeight), 11);
    EXPECT_EQ(at(3, PlotWindowHeight), 0);
    for (int x = 0; x <= 8; ++x) EXPECT_EQ(at(x, PlotWindowHeight - ArrowHalfWidthPx), 11) << x;
    EXPECT_EQ(at(4, PlotWindowHeight - ArrowHalfWidthPx - 1), 0);
}

}  // namespace
