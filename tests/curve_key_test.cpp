// The key line of the drawn curves (K): which entries it shows in which form, and the
// line on the screen of a plot, switched on and off again; the plot of all the ethnoses
// keeps its ethnoses' key.
#include "plot/curve_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "toolkit/screen_state.h"

namespace {

constexpr uint32_t White = 0xFFFFFF, Yellow = 0xFFFF00, LightGrey = 0xC6C6C6;  // P, S and M

CurveSelection OnlyCurves(std::initializer_list<int> curves) {
    CurveSelection flags{};
    for (int c : curves) flags[c] = true;
    return flags;
}

TEST(CurveKeyTest, EntriesNameTheDrawnCurvesInTheLongestFormThatFits) {
    ScreenState screen;
    ASSERT_TRUE(LoadFont(screen.font, screen.fontFiles, "Sserif12.fnt", true));  // the plot window's font
    const struct {
        const char* what;
        CurveSelection drawn;
        std::vector<std::string> texts;
    } cases[] = {
        {"none drawn", {}, {}},
        {"one", OnlyCurves({3}), {"M Harmonius people"}},
        {"the start's five",
         OnlyCurves({1, 2, 3, 4, 8}),
         {"P Passionarians", "S Subpassionarians", "M Harmonius people", "O State", "I Pass. intensity"}},
        {"all eight, too many for their names",
         OnlyCurves({1, 2, 3, 4, 5, 6, 7, 8}),
         {"P Pass.", "S Subpass.", "M Harmon.", "O State", "T Science", "C Art", "L Landsc.", "I Intens."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<CurveKeyEntry> entries = CurveKeyEntries(screen.font, c.drawn);
        std::vector<std::string> texts;
        int width = 0;
        for (const CurveKeyEntry& entry : entries) {
            texts.push_back(entry.text);
            EXPECT_TRUE(c.drawn[entry.curve]) << entry.text;
            width += (width > 0 ? CurveKeyGapPx : 0) + TextWidth(screen.font, entry.text);
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_LE(PlotKeyLineX + width, PlotKeyLineRight);
    }
}

class CurveKeyLineTest : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    void SetUp() override { scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf")); }
    Picture Shot(const std::string& name) {
        Picture picture;
        EXPECT_TRUE(picture.Read(scratch.path + "/" + name)) << name;
        return picture;
    }
    // The pixels of `colour` in the key line's row of the client area.
    static int InKeyRow(const Picture& shot, uint32_t colour) {
        int count = 0;
        for (int y = 60 + PlotKeyLineY; y < 60 + PlotKeyLineY + 14; ++y)
            for (int x = 22; x < 22 + 600; ++x) count += shot.At(x, y) == colour;
        return count;
    }
};

TEST_F(CurveKeyLineTest, KSwitchesTheKeyLineOfThePlotsAndAllTheEthnosesKeepTheirOwn) {
    ProgramResult result = RunEthnosim(
        scratch.path, "--headless --keys " + Quoted("F2 shot:plain.png K shot:key.png K shot:off.png "
                                                    "F4 shot:ethnoses.png K shot:noted.png F2 shot:on.png F10"));
    ASSERT_EQ(result.status, 0) << result.errors;
    const Picture plain = Shot("plain.png"), key = Shot("key.png");
    // The curves of the bundled model stay below the key's row.
    EXPECT_EQ(InKeyRow(plain, White) + InKeyRow(plain, Yellow) + InKeyRow(plain, LightGrey), 0);
    for (uint32_t colour : {White, Yellow, LightGrey}) EXPECT_GT(InKeyRow(key, colour), 20) << std::hex << colour;
    EXPECT_EQ(Shot("off.png").rgb, plain.rgb);
    // F4 draws its ethnoses' key where K's would stand; K there leaves it and says why.
    const Picture ethnoses = Shot("ethnoses.png"), noted = Shot("noted.png");
    for (int y = 0; y < 450; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(noted.At(x, y), ethnoses.At(x, y)) << x << ", " << y;
    int noteYellow = 0;
    for (int y = 450; y < 480; ++y)
        for (int x = 0; x < 640; ++x) noteYellow += noted.At(x, y) == Yellow;
    EXPECT_GT(noteYellow, 100);
    // The switch is the plots': the next F2 has the key line again.
    EXPECT_EQ(Shot("on.png").rgb, key.rgb);
}

}  // namespace
