// The scale dialogs: what a field's text gives, the values the plot cannot draw, the
// keys that leave, and the signed reading of a setting above 32767.
#include "commands/scale_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/command_keys.h"
#include "commands/scale_dialogs_internal.h"
#include "platform/framebuffer/surface.h"
#include "platform/keys/key_queue.h"
#include "platform/keys/key_script.h"
#include "platform/keys/key_script_internal.h"
#include "test_support.h"
#include "toolkit/raster_font.h"

namespace {

class ScaleDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreenAndKeys();
        Commands.PreviousCommand = 22;
    }
    void TearDown() override { DropKeyScript(); }
    static void Keys(const std::string& keys) {
        std::string error;
        ASSERT_TRUE(LoadKeyScript(keys, error)) << error;
    }

    CommandState Commands;
    ScreenState screen;  // the screen's font and input colours, fresh for each test
};

TEST(ScaleTextTest, DigitsAloneGiveTheLowSixteenBits) {
    EXPECT_EQ(ParseScaleText("140"), 140);
    EXPECT_EQ(ParseScaleText("0"), 0);
    EXPECT_EQ(ParseScaleText("00070"), 70);
    EXPECT_EQ(ParseScaleText("70000"), 4464);
    EXPECT_EQ(ParseScaleText("99999"), 99999 & 0xFFFF);
    for (const char* text : {"", "1.5", "abc", "12a", "-5", " 5"}) EXPECT_FALSE(ParseScaleText(text)) << text;
}

TEST_F(ScaleDialogTest, EnterKeepsTheNumberAndReturnsThePreviousCommand) {
    uint16_t scale = 70;
    Keys("Backspace Backspace 140 Enter");
    EXPECT_EQ(AskYScale(screen, scale, Commands), 22);
    EXPECT_EQ(scale, 140);
}

TEST_F(ScaleDialogTest, FunctionKeyWithAValidNumberLeavesWithItsCommand) {
    uint16_t scale = 1200;
    Keys("Backspace 5 F10");
    EXPECT_EQ(AskTimeScale(screen, scale, Commands), CommandExit);
    EXPECT_EQ(scale, 1205);
}

TEST_F(ScaleDialogTest, WhatThePlotCannotDrawIsEditedAgain) {
    // Each refused entry is followed by the keys that mend it; a dialog that left early
    // would find the script used up at the wrong place or keep the wrong value.
    const struct {
        const char* keys;
        bool time;
        uint16_t result;
        // clang-format off
    } cases[] = {
        {"abc Enter Backspace Enter", true, 1200},  // "1200a" does not parse: edited again
        {"Backspace Backspace Backspace Backspace 0 Enter Backspace 300 Enter", true, 300},
        {"Backspace Backspace Backspace Backspace 20000 Enter Backspace 0 Enter Backspace Backspace 9 Enter", true, 2009},
        {"Esc Tab Up Home Enter", true, 1200},  // other ending keys only restart the edit
        {"Backspace Backspace 65536 Enter Backspace 7 Enter", false, 1},  // 65536 is 0; 65537 is 1
    };
    // clang-format on
    for (const auto& c : cases) {
        uint16_t scale = c.time ? 1200 : 70;
        Keys(c.keys);
        const uint8_t code = c.time ? AskTimeScale(screen, scale, Commands) : AskYScale(screen, scale, Commands);
        EXPECT_EQ(code, 22) << c.keys;
        EXPECT_EQ(scale, c.result) << c.keys;
        EXPECT_FALSE(KeyQueued()) << c.keys;
    }
}

TEST_F(ScaleDialogTest, SettingAboveThirtyTwoThousandShowsItsNegativeReadingsDigits) {
    uint16_t scale = 40000;  // shown as -25536, of which the field keeps 25536
    Keys("Enter");
    EXPECT_EQ(AskYScale(screen, scale, Commands), 22);
    EXPECT_EQ(scale, 25536);
}

}  // namespace
