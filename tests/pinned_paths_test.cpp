// The pins beyond the result plot, as a user reaches them through keys: their paths in
// the phase plot (only those of its ethnos, cut off at the edge of its area), and W in
// the print window, which prints the page again with the pins of its plot and their key.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

// The phase plot's area in the screen: the client area (22, 60) plus x 66..590, y 14..340.
constexpr int AreaLeft = 22 + 66, AreaTop = 60 + 14, AreaRight = 22 + 590, AreaBottom = 60 + 340;
// F7 to a span of 600: the plot's run is then half of a pin's of the start's 1200.
constexpr const char* HalfSpan = " F7 Backspace Backspace Backspace Backspace 600 Enter";

class PinnedPathsTest : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    void SetUp() override { scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf")); }
    Picture Shot(const std::string& keys, const std::string& picture) {
        const ProgramResult result = RunEthnosim(scratch.path,
                                                 "--headless --printer plot.png --keys " + Quoted(keys + " F10"));
        EXPECT_EQ(result.status, 0) << keys << ": " << result.errors;
        Picture shot;
        EXPECT_TRUE(shot.Read(scratch.path + "/" + picture)) << keys;
        return shot;
    }
};

// Whether two shots differ inside the box, and whether they differ outside it.
struct Differences {
    bool inside = false, outside = false;
};
Differences Compare(const Picture& a, const Picture& b, int left, int top, int right, int bottom) {
    Differences found;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.At(x, y) == b.At(x, y)) continue;
            const bool in = x >= left && x <= right && y >= top && y <= bottom;
            (in ? found.inside : found.outside) = true;
        }
    }
    return found;
}

TEST_F(PinnedPathsTest, APhasePlotDrawsThePinsOfItsEthnosInsideItsArea) {
    const Picture plain = Shot(std::string("F2") + HalfSpan + " P Enter shot:phase.png", "phase.png");
    const struct {
        const char* pin;  // the keys that pin a run before the span is halved
        bool drawn;
    } cases[] = {{"F2 F12", true}, {"F3 F12", false}, {"F4 F12", false}};
    for (const auto& c : cases) {
        const Picture pinned = Shot(std::string(c.pin) + HalfSpan + " F2 P Enter shot:phase.png", "phase.png");
        const Differences found = Compare(pinned, plain, AreaLeft, AreaTop, AreaRight, AreaBottom);
        EXPECT_EQ(found.inside, c.drawn) << c.pin;
        EXPECT_FALSE(found.outside) << c.pin << ": a pin stays inside the area";
    }
}

TEST_F(PinnedPathsTest, WInThePrintWindowPrintsThePageAgainWithThePinsOfItsPlot) {
    const Picture plain = Shot(std::string("F2") + HalfSpan + " F8 page:printed.png", "printed.png");
    const struct {
        const char* keys;
        bool pinsAdded;
    } cases[] = {
        {"F2 F12", true},
        {"F3 F12 F2", false},       // the pin is of another plot
        {"F2 F12 P Enter", false},  // the page holds a phase plot
    };
    for (const auto& c : cases) {
        const std::string keys = std::string(c.keys) + HalfSpan;
        const Picture printed = Shot(keys + " F8 page:printed.png", "printed.png");
        const Picture again = Shot(keys + " F8 W page:again.png", "again.png");
        if (std::string(c.keys).find('P') == std::string::npos) {
            EXPECT_EQ(printed.rgb, plain.rgb) << c.keys << ": F8 alone prints no pins";
        }
        EXPECT_EQ(again.rgb != printed.rgb, c.pinsAdded) << c.keys;
    }
}

}  // namespace
