// The line input: results of the ending keys, the characters the field takes, the
// initial text, the display-only mode, and where field, text and caret are drawn.
#include "toolkit/line_input.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/framebuffer/surface.h"
#include "platform/input/keyboard.h"
#include "platform/keys/key_queue_internal.h"
#include "platform/keys/key_script.h"
#include "platform/keys/key_script_internal.h"
#include "test_support.h"
#include "toolkit/dialog_window.h"
#include "toolkit/raster_font.h"

namespace {

constexpr int FieldX = 20, FieldY = 30;
constexpr uint8_t Background = 8, Field = 1;

class LineInputTest : public ::testing::Test {
protected:
    ScreenState screen;  // the screen's font and input colours, fresh for each test

    void SetUp() override {
        ResetScreenAndKeys();
        ResetViewport();
        SetFillColour(Background);
        FillBar(0, 0, ScreenWidth - 1, ScreenHeight - 1);
        screen.inputColours.FieldColour = InputColourSet{}.FieldColour;
    }
    void TearDown() override { ClearKeyQueue(); }

    // Types `characters`, then the ending key (an ordinary code, or an extended key when
    // `scanCode` is given), and returns the result with `text` updated.
    uint8_t Edit(std::string& text, const std::string& characters, uint8_t endKey, uint8_t scanCode = 0,
                 EditMode mode = EditMode::KeepText, uint8_t length = 5) {
        for (char c : characters) PushKey(static_cast<uint8_t>(c));
        if (endKey == KeyExtended) {
            PushExtendedKey(scanCode);
        } else {
            PushKey(endKey);
        }
        return EditLine(screen, FieldX, FieldY, "Enter scale: ", text, length, mode);
    }

    // Where the field starts: just after the prompt in the prompt font.
    int FieldLeft() {
        RasterFont prompt = screen.font;
        LoadFont(prompt, screen.fontFiles, PromptFont, true);
        SetFontStyle(prompt, 0, 2);
        return FieldX + TextWidth(prompt, "Enter scale: ");
    }

    static int CountColour(int x1, int y1, int x2, int y2, uint8_t colour) {
        int count = 0;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) count += GetPixel(x, y) == colour;
        }
        return count;
    }
};

TEST_F(LineInputTest, EndingKeysGiveTheirResults) {
    const struct {
        uint8_t key, scanCode, result;
        // clang-format off
    } cases[] = {
        {KeyEnter, 0, EditEnter},     {KeyEsc, 0, EditEsc},          {KeyTab, 0, EditTab},
        {KeyExtended, ScanUp, 1},     {KeyExtended, ScanDown, 2},    {KeyExtended, ScanLeft, 3},
        {KeyExtended, ScanRight, 4},  {KeyExtended, ScanPgUp, 11},   {KeyExtended, ScanPgDn, 12},
        {KeyExtended, ScanHome, 13},  {KeyExtended, ScanEnd, 14},    {KeyExtended, ScanF1, 21},
        {KeyExtended, ScanF1 + 4, 25}, {KeyExtended, ScanF10, 30},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::string text;
        EXPECT_EQ(Edit(text, "", c.key, c.scanCode), c.result) << int(c.key) << " " << int(c.scanCode);
        EXPECT_FALSE(KeyQueued());
    }
    // An extended key of no listed meaning (Insert) ends the edit, but never as Enter or a command.
    std::string text;
    const uint8_t other = Edit(text, "", KeyExtended, 82);
    EXPECT_NE(other, EditEnter);
    EXPECT_FALSE(other >= 21 && other <= 30);
}

TEST_F(LineInputTest, TypingSevenThenF3ReturnsTwentyThreeAndTheText) {
    std::string text;
    EXPECT_EQ(Edit(text, "7", KeyExtended, ScanF1 + 2), 23);
    EXPECT_EQ(text, "7");
}

TEST_F(LineInputTest, TheFieldTakesDigitsLettersAndThePointOnly) {
    std::string text;
    EXPECT_EQ(Edit(text, "1,a-Z. ;\x80q", KeyEnter, 0, EditMode::KeepText, 10), EditEnter);
    EXPECT_EQ(text, "1aZ.q");
}

TEST_F(LineInputTest, BackspaceDeletesAndOnAnEmptyFieldDoesNothing) {
    std::string text;
    EXPECT_EQ(Edit(text, "\b\b12\b3", KeyEnter), EditEnter);
    EXPECT_EQ(text, "13");
    text = "40";
    EXPECT_EQ(Edit(text, "\b\b\b\b5", KeyEnter), EditEnter);
    EXPECT_EQ(text, "5");
}

TEST_F(LineInputTest, InitialTextIsFilteredAndCutToTheLength) {
    const struct {
        const char* initial;
        const char* typed;
        const char* result;
    } cases[] = {
        {"123456", "", "12345"},  // six digits into five characters
        {"1,2", "", "12"},        // the comma dropped
        {"-70", "", "70"},        // so is a leading minus
        {"12345", "6", "12345"},  // a full field takes nothing more
        {"", "", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.initial;
        EXPECT_EQ(Edit(text, c.typed, KeyEnter), EditEnter) << c.initial;
        EXPECT_EQ(text, c.result) << c.initial;
    }
}

TEST_F(LineInputTest, DisplayOnlyModeReadsNoKeyAndLeavesTheTextAlone) {
    PushKey('x');
    std::string text = "1,2";
    EXPECT_EQ(EditLine(screen, FieldX, FieldY, "Enter scale: ", text, 5, EditMode::DisplayOnly), EditEnter);
    EXPECT_EQ(text, "1,2");
    ASSERT_TRUE(KeyQueued());
    EXPECT_EQ(ReadKey(), 'x');
    // The filtered text is drawn: white pixels in the field.
    EXPECT_GT(CountColour(FieldLeft(), FieldY, FieldLeft() + 49, FieldY + 15, screen.inputColours.TextColour), 0);
}

TEST_F(LineInputTest, FieldIsTenPixelsPerCharacterAndShowsNoCaretWhenEmpty) {
    screen.inputColours.FieldColour = Field;
    std::string text;
    EditLine(screen, FieldX, FieldY, "Enter scale: ", text, 5, EditMode::DisplayOnly);
    const int left = FieldLeft();
    EXPECT_EQ(GetPixel(left, FieldY), Field);
    EXPECT_EQ(GetPixel(left + 50, FieldY + 19), Field);
    EXPECT_EQ(GetPixel(left + 51, FieldY + 10), Background);
    EXPECT_EQ(GetPixel(left + 25, FieldY + 20), Background);
    EXPECT_EQ(CountColour(left, FieldY, left + 50, FieldY + 19, screen.inputColours.TextColour), 0);
    // The prompt stands left of the field in yellow.
    EXPECT_GT(CountColour(FieldX, FieldY, left - 1, FieldY + 19, screen.inputColours.PromptColour), 0);
}

TEST_F(LineInputTest, CaretStandsUnderTheNextCharacterWhileEditing) {
    screen.inputColours.FieldColour = Field;
    // The script's picture is taken at the key wait after the 8 was typed.
    ScratchDirectory scratch;
    std::string error;
    ASSERT_TRUE(LoadKeyScript("8 shot:" + scratch.path + "/editing.png Enter", error)) << error;
    std::string text;
    EditLine(screen, FieldX, FieldY, "Enter scale: ", text, 5, EditMode::KeepText);
    DropKeyScript();
    EXPECT_EQ(text, "8");
    const int h = FontHeight(screen.font);  // the field font, loaded last
    ASSERT_GT(h, 0);
    const int caretX = FieldLeft() + TextWidth(screen.font, "8");
    Picture editing;
    ASSERT_TRUE(editing.Read(scratch.path + "/editing.png"));
    const uint32_t white = 0xFFFFFF;
    for (int x = caretX; x <= caretX + 9; ++x) {
        EXPECT_EQ(editing.At(x, FieldY + h), white) << x;
        EXPECT_EQ(editing.At(x, FieldY + h + 1), white) << x;
        EXPECT_NE(editing.At(x, FieldY + h + 2), white) << x;
    }
    EXPECT_NE(editing.At(caretX - 1, FieldY + h), white);
    EXPECT_NE(editing.At(caretX + 10, FieldY + h), white);
    // Keep-text mode removes the caret at the end and leaves the text standing.
    EXPECT_EQ(CountColour(caretX, FieldY + h, caretX + 9, FieldY + h + 1, screen.inputColours.TextColour), 0);
    EXPECT_GT(CountColour(FieldLeft(), FieldY, caretX - 1, FieldY + h - 1, screen.inputColours.TextColour), 0);
}

TEST_F(LineInputTest, WipeModeClearsPromptTextAndCaret) {
    screen.inputColours.FieldColour = Field;
    std::string text = "42";
    Edit(text, "", KeyEnter, 0, EditMode::WipeAtEnd);
    EXPECT_EQ(text, "42");
    EXPECT_EQ(CountColour(FieldX, FieldY, FieldLeft() + 20, FieldY + 19, screen.inputColours.TextColour), 0);
    EXPECT_EQ(CountColour(FieldX, FieldY, FieldLeft() + 20, FieldY + 19, screen.inputColours.PromptColour), 0);
}

}  // namespace
