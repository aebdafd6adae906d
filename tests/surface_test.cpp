// Pixel-exact checks of the screen primitives where mistakes hide: corners, clipping at
// the viewport edges, dotted and thick lines, coordinates after a viewport change.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "platform/framebuffer/surface.h"

namespace {

using Points = std::set<std::pair<int, int>>;

// Every screen pixel (absolute) that is not colour 0.
Points InkedPixels() {
    Points points;
    const uint8_t* pixels = ScreenPixels();
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (pixels[y * ScreenWidth + x] != 0) points.insert({x, y});
        }
    }
    return points;
}

class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSurface(); }
};

TEST_F(SurfaceTest, BarIncludesBothCornersInEitherOrder) {
    SetFillColour(9);
    FillBar(12, 8, 10, 5);
    Points expected;
    for (int y = 5; y <= 8; ++y)
        for (int x = 10; x <= 12; ++x) expected.insert({x, y});
    EXPECT_EQ(InkedPixels(), expected);
    EXPECT_EQ(GetPixel(10, 5), 9);
    EXPECT_EQ(GetPixel(12, 8), 9);
}

TEST_F(SurfaceTest, RectangleOutlineHasBothCorners) {
    SetColour(4);
    DrawRectangle(2, 3, 5, 6);
    Points expected;
    for (int x = 2; x <= 5; ++x) expected.insert({x, 3}), expected.insert({x, 6});
    for (int y = 3; y <= 6; ++y) expected.insert({2, y}), expected.insert({5, y});
    EXPECT_EQ(InkedPixels(), expected);
}

TEST_F(SurfaceTest, LineIncludesBothEndPoints) {
    SetColour(1);
    DrawLine(0, 0, 4, 2);
    EXPECT_EQ(InkedPixels(), (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));
    ResetSurface();
    SetColour(1);
    DrawLine(3, 3, 3, 3);
    EXPECT_EQ(InkedPixels(), (Points{{3, 3}}));
}

TEST_F(SurfaceTest, LineHasTheSamePixelsInEitherDirection) {
    const int lines[][4] = {{0, 0, 4, 2}, {3, 1, 17, 6},   {-5, 20, 30, 9}, {8, 0, 2, 40},
                            {0, 0, 7, 7}, {10, 10, 0, 13}, {5, 5, 6, 30}};
    for (const auto& line : lines) {
        SetColour(1);
        DrawLine(line[0], line[1], line[2], line[3]);
        const Points forward = InkedPixels();
        ResetSurface();
        SetColour(1);
        DrawLine(line[2], line[3], line[0], line[1]);
        EXPECT_EQ(InkedPixels(), forward) << line[0] << "," << line[1] << " - " << line[2] << "," << line[3];
        ResetSurface();
    }
}

TEST_F(SurfaceTest, FarEndPointsDrawOnlyTheVisibleStretchOfTheSameLine) {
    SetColour(2);
    DrawLine(0, 0, 2000000000, 1000000000);  // slope 1/2, nearly all of it off the screen
    Points expected;
    for (int x = 0; x < ScreenWidth; ++x) expected.insert({x, x / 2});
    EXPECT_EQ(InkedPixels(), expected);
    ResetSurface();
    SetViewport(20, 40, 620, 410, true);
    SetColour(2);
    DrawLine(300, 350, 301, -2000000000);  // a plot segment of a value that ran away
    const Points drawn = InkedPixels();
    ASSERT_FALSE(drawn.empty());
    for (const auto& [x, y] : drawn) {
        EXPECT_TRUE(y >= 40 && y <= 390 && (x == 320 || x == 321)) << x << ", " << y;
    }
}

TEST_F(SurfaceTest, ExtremeCoordinatesAreClippedWithoutOverflow) {
    SetFillColour(3);
    FillBar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // the whole screen, row by visible row
    EXPECT_EQ(InkedPixels().size(), static_cast<size_t>(ScreenWidth * ScreenHeight));
    ResetSurface();
    SetColour(3);
    SetViewport(10, 10, 20, 20, false);
    DrawLine(INT_MIN, INT_MAX, INT_MAX, INT_MAX);  // entirely off the screen
    DrawLine(INT_MAX, INT_MIN, INT_MIN, INT_MAX);
    SetLineStyle(LineStyle::Solid, LineThickness::Thick);
    DrawLine(INT_MIN, INT_MAX, INT_MAX, INT_MAX);
    PutPixel(INT_MAX, INT_MAX, 3);
    EXPECT_EQ(GetPixel(INT_MAX, INT_MIN), 0);
    const Points drawn = InkedPixels();  // the diagonal through the middle of the screen
    for (const auto& [x, y] : drawn) EXPECT_NEAR(x + y, 2 * 10 - 1, 1) << x << ", " << y;
}

TEST_F(SurfaceTest, ViewportMakesCoordinatesRelativeAndClipsAtItsEdges) {
    SetViewport(100, 50, 109, 59, true);
    SetFillColour(2);
    FillBar(-5, -5, 20, 20);  // covers the viewport and more
    Points expected;
    for (int y = 50; y <= 59; ++y)
        for (int x = 100; x <= 109; ++x) expected.insert({x, y});
    EXPECT_EQ(InkedPixels(), expected);
    EXPECT_EQ(GetPixel(0, 0), 2);  // relative to the viewport
    EXPECT_EQ(GetPixel(-1, 0), 0);
}

TEST_F(SurfaceTest, ClippingOffDrawsOutsideTheViewportButNotOffTheScreen) {
    SetViewport(630, 470, 639, 479, false);
    SetColour(3);
    DrawLine(-10, 0, 20, 0);  // reaches x 620..639 on row 470, the rest is off the screen
    Points expected;
    for (int x = 620; x <= 639; ++x) expected.insert({x, 470});
    EXPECT_EQ(InkedPixels(), expected);
}

TEST_F(SurfaceTest, DottedLineRepeatsTwoOnTwoOff) {
    SetColour(5);
    SetLineStyle(LineStyle::Dotted, LineThickness::Thin);
    DrawLine(0, 0, 9, 0);
    EXPECT_EQ(InkedPixels(), (Points{{0, 0}, {1, 0}, {4, 0}, {5, 0}, {8, 0}, {9, 0}}));
    ResetSurface();
    SetColour(5);
    SetLineStyle(LineStyle::Dotted, LineThickness::Thin);
    DrawLine(0, 0, 0, 5);  // the pattern follows the line in any direction
    EXPECT_EQ(InkedPixels(), (Points{{0, 0}, {0, 1}, {0, 4}, {0, 5}}));
    ResetSurface();
    SetColour(5);
    SetLineStyle(LineStyle::Dotted, LineThickness::Thin);
    DrawLine(10, 0, 0, 0);  // the pattern starts at the first end point
    EXPECT_EQ(InkedPixels(), (Points{{10, 0}, {9, 0}, {6, 0}, {5, 0}, {2, 0}, {1, 0}}));
}

TEST_F(SurfaceTest, ThickLineIsThreeWideAndCentred) {
    SetColour(6);
    SetLineStyle(LineStyle::Solid, LineThickness::Thick);
    DrawLine(10, 10, 13, 10);
    Points expected;
    for (int x = 10; x <= 13; ++x)
        for (int y = 9; y <= 11; ++y) expected.insert({x, y});
    EXPECT_EQ(InkedPixels(), expected);
    ResetSurface();
    SetColour(6);
    SetLineStyle(LineStyle::Solid, LineThickness::Thick);
    DrawLine(20, 5, 20, 7);
    expected.clear();
    for (int y = 5; y <= 7; ++y)
        for (int x = 19; x <= 21; ++x) expected.insert({x, y});
    EXPECT_EQ(InkedPixels(), expected);
}

TEST_F(SurfaceTest, RelativeLineMovesTheCurrentPosition) {
    SetViewport(10, 10, 100, 100, true);
    MoveTo(2, 2);
    SetColour(7);
    DrawLineRel(3, 0);
    DrawLineRel(0, 2);
    EXPECT_EQ(CurrentX(), 5);
    EXPECT_EQ(CurrentY(), 4);
    EXPECT_EQ(InkedPixels(), (Points{{12, 12}, {13, 12}, {14, 12}, {15, 12}, {15, 13}, {15, 14}}));
    MoveRel(-5, -4);
    EXPECT_EQ(CurrentX(), 0);
    EXPECT_EQ(CurrentY(), 0);
}

TEST_F(SurfaceTest, PutPixelIsClippedAndReadBack) {
    SetViewport(5, 5, 6, 6, true);
    PutPixel(0, 0, 12);
    PutPixel(2, 0, 12);  // outside the viewport
    PutPixel(-1, 1, 12);
    EXPECT_EQ(InkedPixels(), (Points{{5, 5}}));
    EXPECT_EQ(GetPixel(0, 0), 12);
    EXPECT_EQ(GetPixel(1000, 1000), 0);
}

// A bar is written a row span at a time: it must give exactly the pixels that PutPixel
// gives one by one, for bars reaching over every edge of the viewport and of the screen,
// with clipping on and off and viewports partly off the screen.
TEST_F(SurfaceTest, ClippedBarsGiveThePixelsOfPutPixelOneByOne) {
    const struct Case {
        Viewport viewport;
        int x1, y1, x2, y2;
        // clang-format off
    } cases[] = {
        {{100, 50, 109, 59, true}, -3, -2, 4, 5},       // over the left and top edges
        {{100, 50, 109, 59, true}, 5, 6, 14, 13},       // over the right and bottom edges
        {{100, 50, 109, 59, true}, -20, -20, 30, 30},   // over all four
        {{100, 50, 109, 59, true}, 9, 9, 9, 9},         // the bottom-right corner alone
        {{100, 50, 109, 59, true}, 10, 0, 12, 9},       // just right of the viewport
        {{100, 50, 109, 59, false}, -20, -20, 30, 30},  // clipping off
        {{-30, -20, 20, 30, true}, -5, -5, 60, 60},     // a viewport over the screen's top-left
        {{600, 440, 700, 500, true}, 0, 0, 90, 90},     // and over its bottom-right
        {{0, 0, 639, 479, false}, -700, -500, 1300, 1000},  // every screen edge
        {{630, 470, 639, 479, false}, -640, -480, 20, 20},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Viewport& v = c.viewport;
        SCOPED_TRACE(::testing::Message()
                     << "viewport " << v.left << "," << v.top << "-" << v.right << "," << v.bottom
                     << (v.clip ? " clipped" : "") << ", bar " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2);
        ResetSurface();
        SetViewport(v.left, v.top, v.right, v.bottom, v.clip);
        for (int y = c.y1; y <= c.y2; ++y)
            for (int x = c.x1; x <= c.x2; ++x) PutPixel(x, y, 6);
        const std::vector<uint8_t> expected(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight);

        ResetSurface();
        SetViewport(v.left, v.top, v.right, v.bottom, v.clip);
        SetFillColour(6);
        FillBar(c.x2, c.y1, c.x1, c.y2);  // corners in another order
        const std::vector<uint8_t> drawn(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight);
        EXPECT_TRUE(drawn == expected);
        const bool shown = std::count(expected.begin(), expected.end(), 6) > 0;
        EXPECT_EQ(shown, c.x1 != 10) << "every bar but the one right of the viewport shows";
    }
}

// The pixels of a line by its rule, point by point through PutPixel: the major axis
// walked from the end with the smaller major coordinate, the minor coordinate at step k
// offset by (2 k minorSpan + span - 1) div (2 span).
// Dotted, the points 0 and 1 of every 4 counted from (x1, y1) are drawn.
void PutLineByItsRule(int x1, int y1, int x2, int y2, uint8_t colour, bool dotted = false) {
    const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
    int major1 = xMajor ? x1 : y1, minor1 = xMajor ? y1 : x1;
    int major2 = xMajor ? x2 : y2, minor2 = xMajor ? y2 : x2;
    const bool reversed = major1 > major2;
    if (reversed) std::swap(major1, major2), std::swap(minor1, minor2);
    const int span = major2 - major1, minorSpan = std::abs(minor2 - minor1);
    for (int k = 0; k <= span; ++k) {
        if (dotted && (reversed ? span - k : k) % 4 >= 2) continue;
        const int offset = span == 0 ? 0 : (2 * k * minorSpan + span - 1) / (2 * span);
        const int minor = minor1 + (minor2 >= minor1 ? offset : -offset);
        PutPixel(xMajor ? major1 + k : minor, xMajor ? minor : major1 + k, colour);
    }
}

// Short and nearly axis-parallel solid lines (a plotted curve's segments) are drawn as
// one or two runs: they must keep every pixel of the line rule, in either direction, cut
// at every edge of a clipped viewport and of the screen.
TEST_F(SurfaceTest, ShortAndNearlyStraightLinesKeepThePixelsOfTheLineRule) {
    const Viewport clipped{100, 50, 109, 59, true}, screenCorner{630, 470, 700, 500, false};
    const struct Case {
        Viewport viewport;
        int x1, y1, x2, y2;
        // clang-format off
    } cases[] = {
        {clipped, 4, 4, 4, 4},    {clipped, 4, 4, 5, 5},   {clipped, 4, 4, 5, 3},   {clipped, 4, 2, 4, 7},
        {clipped, 4, 2, 5, 3},    {clipped, 4, 2, 5, 4},   {clipped, 4, 2, 5, 5},   {clipped, 4, 2, 5, 8},
        {clipped, 5, 1, 4, 8},    {clipped, 1, 4, 8, 5},   {clipped, 8, 4, 1, 3},   {clipped, 2, 3, 9, 2},
        {clipped, 4, -3, 5, 3},   {clipped, 4, 6, 5, 13},  {clipped, -3, 4, 3, 5},  {clipped, 6, 4, 12, 3},
        {clipped, -1, 0, 0, 5},   {clipped, 9, 7, 10, 12}, {clipped, 10, 0, 10, 9}, {clipped, 0, -6, 1, -1},
        {screenCorner, 8, -3, 9, 12}, {screenCorner, 3, 8, 14, 9}, {screenCorner, 9, 0, 10, 4},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Viewport& v = c.viewport;
        SCOPED_TRACE(::testing::Message() << "viewport " << v.left << "," << v.top << (v.clip ? " clipped" : "")
                                          << ", line " << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
        for (const bool reversed : {false, true}) {
            ResetSurface();
            SetViewport(v.left, v.top, v.right, v.bottom, v.clip);
            PutLineByItsRule(c.x1, c.y1, c.x2, c.y2, 6);
            const std::vector<uint8_t> expected(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight);

            ResetSurface();
            SetViewport(v.left, v.top, v.right, v.bottom, v.clip);
            SetColour(6);
            if (reversed) {
                DrawLine(c.x2, c.y2, c.x1, c.y1);
            } else {
                DrawLine(c.x1, c.y1, c.x2, c.y2);
            }
            const std::vector<uint8_t> drawn(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight);
            EXPECT_TRUE(drawn == expected) << (reversed ? "drawn from the second end" : "drawn from the first end");
        }
    }
}

// The grids are dotted horizontal and vertical lines cut by the plot window: wherever a
// line is cut, its pattern still counts from its first end point.
TEST_F(SurfaceTest, DottedLinesKeepTheirPatternWhereverTheyAreCut) {
    const Viewport clipped{100, 50, 109, 59, true}, offTheScreen{-30, -20, 700, 500, false};
    const struct Case {
        Viewport viewport;
        int x1, y1, x2, y2;
        // clang-format off
    } cases[] = {
        {clipped, -7, 3, 15, 3},  {clipped, 15, 3, -7, 3},   {clipped, 4, -6, 4, 16},  {clipped, 4, 17, 4, -5},
        {clipped, 2, -3, 2, 0},   {clipped, 12, 2, 20, 2},   {clipped, 3, 10, 9, 10},  {clipped, -3, 9, 1, 9},
        {offTheScreen, 0, 25, 675, 25}, {offTheScreen, 40, 510, 40, 3}, {clipped, 0, 0, 9, 9}, {clipped, 9, 2, -1, 6},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Viewport& v = c.viewport;
        SCOPED_TRACE(::testing::Message() << "viewport " << v.left << "," << v.top << (v.clip ? " clipped" : "")
                                          << ", line " << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
        ResetSurface();
        SetViewport(v.left, v.top, v.right, v.bottom, v.clip);
        PutLineByItsRule(c.x1, c.y1, c.x2, c.y2, 5, true);
        const std::vector<uint8_t> expected(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight);

        ResetSurface();
        SetViewport(v.left, v.top, v.right, v.bottom, v.clip);
        SetColour(5);
        SetLineStyle(LineStyle::Dotted, LineThickness::Thin);
        DrawLine(c.x1, c.y1, c.x2, c.y2);
        const std::vector<uint8_t> drawn(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight);
        EXPECT_TRUE(drawn == expected);
    }
}

}  // namespace
