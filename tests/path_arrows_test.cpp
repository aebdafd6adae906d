// The arrowheads along a path: evenly spaced over its whole length, across segments and
// breaks, each pointing the way the path goes.
#include "plot/path_arrows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PathArrows, HeadsStandEverySpacingAlongThePathAndPointItsWay) {
    const struct {
        const char* name;
        std::vector<std::vector<PlotPoint>> pieces;  // the path's pieces, broken between them
        std::vector<PlotPoint> tips;
    } cases[] = {
        {"a line to the right", {{{0, 0}, {100, 0}}}, {{30, 0}, {60, 0}, {90, 0}}},
        {"a line up", {{{0, 0}, {0, -65}}}, {{0, -30}, {0, -60}}},
        {"too short", {{{0, 0}, {29, 0}}}, {}},
        {"round a corner", {{{0, 0}, {20, 0}, {20, 40}}}, {{20, 10}, {20, 40}}},
        {"a point repeated", {{{0, 0}, {0, 0}, {40, 0}}}, {{30, 0}}},
        {"across a break", {{{0, 0}, {20, 0}}, {{50, 0}, {70, 0}}}, {{60, 0}}},
    };
    for (const auto& c : cases) {
        PathArrows arrows = MakePathArrows(30, 5);
        for (const std::vector<PlotPoint>& piece : c.pieces) {
            for (size_t i = 1; i < piece.size(); ++i) AddPathSegment(arrows, piece[i - 1], piece[i]);
        }
        ASSERT_EQ(arrows.heads.size(), c.tips.size()) << c.name;
        for (size_t i = 0; i < c.tips.size(); ++i) {
            EXPECT_EQ(arrows.heads[i].tip.x, c.tips[i].x) << c.name << " " << i;
            EXPECT_EQ(arrows.heads[i].tip.y, c.tips[i].y) << c.name << " " << i;
        }
    }
}

// The wings lie behind the tip, 30 degrees either side of the way: 6 cos 30 = 5.2 back
// and 6 sin 30 = 3 aside, rounded.
TEST(PathArrows, TheWingsLieBehindTheTip) {
    const struct {
        PlotPoint from, to, left, right;
    } cases[] = {
        {{0, 0}, {40, 0}, {25, -3}, {25, 3}},  // to the right: the wings left of the tip (30, 0)
        {{40, 0}, {0, 0}, {15, 3}, {15, -3}},  // to the left, tip (10, 0)
        {{0, 0}, {0, 40}, {3, 25}, {-3, 25}},  // down the screen, tip (0, 30)
    };
    for (const auto& c : cases) {
        PathArrows arrows = MakePathArrows(30, 6);
        AddPathSegment(arrows, c.from, c.to);
        ASSERT_EQ(arrows.heads.size(), 1u);
        const ArrowHead& head = arrows.heads[0];
        EXPECT_EQ(head.leftWing.x, c.left.x) << c.to.x << " " << c.to.y;
        EXPECT_EQ(head.leftWing.y, c.left.y) << c.to.x << " " << c.to.y;
        EXPECT_EQ(head.rightWing.x, c.right.x) << c.to.x << " " << c.to.y;
        EXPECT_EQ(head.rightWing.y, c.right.y) << c.to.x << " " << c.to.y;
    }
}

}  // namespace
