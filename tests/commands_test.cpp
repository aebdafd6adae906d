// The commands as a user reaches them, through key scripts in the headless program:
// the help window, the plots, the legend, the scale dialogs and the constant editor.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "test_support.h"

namespace {

// The palette's colours as a screenshot shows them.
constexpr uint32_t Black = 0x000000, Blue = 0x0000BE, Grey = 0xA2A2A2, DarkGrey = 0x616161;
constexpr uint32_t LightGrey = 0xC6C6C6, Cyan = 0x00FFFF, Yellow = 0xFFFF00, White = 0xFFFFFF;

// Flat curves: P is held by an equal loss, nothing else moves. Ethnos 1: P 5, S 2.5,
// O 10, T 12; ethnos 2: P 10.
std::string FlatModel(double p1 = 5) {
    return "Ethnoses: m 2\r\n"
           "Loss of P: KPe 0.005 0.005\r\n"
           "Passionarians: P " +
           std::to_string(p1) +
           " 10\r\n"
           "Subpassionarians: S 2.5 1\r\n"
           "State: O 10 1\r\n"
           "Science: T 12 1\r\n"
           "Reference at 0: n0 1\r\n";
}

// The result window's client area starts at (22, 60) of the screen.
uint32_t PlotPixel(const Picture& picture, int x, int y) { return picture.At(22 + x, 60 + y); }

bool HasColour(const Picture& picture, uint32_t colour, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (picture.At(x, y) == colour) return true;
    return false;
}

class CommandsTest : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    void SetUp() override { scratch.Write("New_Mod.cf", FlatModel()); }
    ProgramResult Run(const std::string& keys, const std::string& launcher = "") {
        return RunEthnosim(scratch.path, "--headless --keys " + Quoted(keys), launcher);
    }
    Picture Shot(const std::string& name) {
        Picture picture;
        EXPECT_TRUE(picture.Read(scratch.path + "/" + name)) << name;
        return picture;
    }
};

TEST_F(CommandsTest, StartUpShowsTheHelpWindow) {
    ProgramResult result = Run("shot:help.png F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    Picture help = Shot("help.png");
    EXPECT_EQ(help.At(70 + 300, 80 + 10), White);             // the active title bar
    EXPECT_EQ(help.At(70 + 384 + 14, 80 + 262 + 14), Black);  // the shadow's far corner
    EXPECT_EQ(help.At(70 + 384 + 15, 80 + 262 + 14), Grey);
    EXPECT_TRUE(HasColour(help, Yellow, 72 + 5, 100, 72 + 40, 320));   // key labels
    EXPECT_TRUE(HasColour(help, White, 72 + 43, 100, 72 + 380, 320));  // command names
    EXPECT_FALSE(HasColour(help, Yellow, 72 + 43, 100, 72 + 380, 320));
}

TEST_F(CommandsTest, EscInTheFirstHelpWindowWaitsForAFunctionKeyAndF1DrawsHelpAgain) {
    ProgramResult result = Run("Esc shot:left.png Esc a F1 shot:again.png F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(Shot("left.png").At(70 + 300, 80 + 10), LightGrey);
    EXPECT_EQ(Shot("again.png").At(70 + 300, 80 + 10), White);
}

TEST_F(CommandsTest, PlotsOfTheFirstAndSecondEthnosAndAllTheEthnoses) {
    ProgramResult result = Run("F2 shot:first.png F3 shot:second.png F4 shot:all.png F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    Picture first = Shot("first.png"), second = Shot("second.png"), all = Shot("all.png");
    EXPECT_EQ(PlotPixel(first, 300, 350 - 5 * 14), White);    // P of ethnos 1
    EXPECT_EQ(PlotPixel(second, 300, 350 - 10 * 14), White);  // P of ethnos 2
    EXPECT_NE(PlotPixel(second, 300, 350 - 5 * 14), White);
    EXPECT_EQ(PlotPixel(all, 300, 350 - static_cast<int>(7.5 * 14)), White);  // ethnos 1's intensity
    EXPECT_EQ(PlotPixel(all, 300, 350 - 11 * 14), Yellow);                    // ethnos 2's
    EXPECT_EQ(all.At(20 + 550, 40 + 10), White);                              // active while it waits for a command
}

TEST_F(CommandsTest, DigitKeysPlotTheEthnosesInUseAndIgnoreTheRest) {
    scratch.Write("New_Mod.cf",
                  "Ethnoses: m 4\r\nLoss of P: KPe 0.005 0.005 0.005 0.005\r\n"
                  "Passionarians: P 1 2 3 4\r\nReference: n0 1\r\n");
    ProgramResult result = Run("3 shot:third.png 5 9 0 shot:still.png Esc shot:again.png F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    Picture third = Shot("third.png"), still = Shot("still.png");
    EXPECT_EQ(PlotPixel(third, 300, 350 - 3 * 14), White);  // P of ethnos 3
    EXPECT_NE(PlotPixel(third, 300, 350 - 1 * 14), White);
    // 5, 9 and 0 name no ethnos in use: nothing happened.
    for (int y = 0; y < 480; y += 3)
        for (int x = 0; x < 640; x += 3) {
            ASSERT_EQ(still.At(x, y), third.At(x, y)) << x << ", " << y;
        }
    // Esc left the plot for the command before it, none yet: the window is left inactive.
    EXPECT_EQ(Shot("again.png").At(20 + 550, 40 + 10), LightGrey);
}

TEST_F(CommandsTest, LegendSpaceOnScienceThenEnterReplotsWithScience) {
    ProgramResult result = Run("F2 F5 Down Down Down Down Space shot:legend.png Enter shot:plot.png F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    Picture legend = Shot("legend.png"), plot = Shot("plot.png");
    // The samples: line i at y = 13 i of the legend's client area (32, 340).
    EXPECT_EQ(legend.At(32 + 20, 340 + 13 * 5), Cyan);
    EXPECT_EQ(legend.At(32 + 20, 340 + 13 * 6), DarkGrey);  // Art stays off
    EXPECT_EQ(legend.At(32 + 20, 340 + 13 * 8), Blue);      // Pass. intensity on
    EXPECT_EQ(legend.At(32 + 5, 340 + 13 * 5), White);      // the cursor arrow
    EXPECT_EQ(PlotPixel(plot, 300, 350 - 12 * 14), Cyan);   // Science drawn by the replot
}

TEST_F(CommandsTest, LegendCursorWrapsAndTheLetterAOpensTheTimeScale) {
    ProgramResult result = Run("F5 Up Space shot:up.png A shot:time.png Enter Esc F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(Shot("up.png").At(32 + 20, 340 + 13 * 8), DarkGrey);  // line 8 switched off
    Picture time = Shot("time.png");
    EXPECT_EQ(time.At(320 + 200, 330 + 10), White);     // "Scale Time" is open
    EXPECT_EQ(time.At(30 + 210, 320 + 10), LightGrey);  // the legend left behind it
}

TEST_F(CommandsTest, ScaleYOfOneHundredFortyDoublesThePlotAtOnce) {
    ProgramResult result = Run("F2 F6 Backspace Backspace 140 Enter shot:plot.png F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    Picture plot = Shot("plot.png");
    EXPECT_EQ(PlotPixel(plot, 300, 350 - 5 * 28), White);
    EXPECT_NE(PlotPixel(plot, 300, 350 - 5 * 14), White);
}

TEST_F(CommandsTest, ScaleDialogsStayOpenForWhatCannotBePlotted) {
    ProgramResult result = Run(
        "F7 abc Enter shot:letters.png Backspace Backspace Backspace Backspace Backspace 0 Enter shot:zero.png "
        "Backspace 20000 Enter shot:large.png Backspace Backspace Backspace Backspace Backspace 300 Enter "
        "shot:left.png F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    for (const char* open : {"letters.png", "zero.png", "large.png"}) {
        EXPECT_EQ(Shot(open).At(320 + 200, 330 + 10), White) << open;
    }
    EXPECT_EQ(Shot("left.png").At(320 + 200, 330 + 10), LightGrey);
}

TEST_F(CommandsTest, FunctionKeyInADialogWithAValidNumberEndsTheProgram) {
    EXPECT_EQ(Run("F6 F10").status, 0);
    EXPECT_EQ(Run("F6 Backspace Backspace F10 7 F10").status, 0);  // empty is edited again
}

TEST_F(CommandsTest, ConstantEditorRewritesTheFileAndThePlotShowsIt) {
    scratch.Write("E.EXE",
                  "#!/bin/sh\nprintf 'Ethnoses: m 2\\r\\nLoss of P: KPe 0.005 0.005\\r\\n"
                  "Passionarians: P 15 1\\r\\nReference at 0: n0 1\\r\\n' > \"$1\"\n");
    ASSERT_EQ(chmod((scratch.path + "/E.EXE").c_str(), 0755), 0);
    ProgramResult result = Run("F2 F9 shot:plot.png Esc shot:legend.png F10", "env -u VISUAL -u EDITOR");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output.find("Dos error"), std::string::npos) << result.output;
    EXPECT_EQ(PlotPixel(Shot("plot.png"), 300, 350 - 15 * 14), White);
    EXPECT_EQ(Shot("legend.png").At(30 + 210, 320 + 10), White);  // Esc opens the legend
    EXPECT_NE(scratch.Read("New_Mod.cf").find("P 15 1"), std::string::npos);
}

TEST_F(CommandsTest, ConstantEditorThatCannotStartReportsWaitsAndPlots) {
    ProgramResult result = Run("F9 Space shot:plot.png F10", "env -u VISUAL -u EDITOR");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.output.find("Dos error #2\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Free memory: "), std::string::npos) << result.output;
    EXPECT_EQ(PlotPixel(Shot("plot.png"), 300, 350 - 5 * 14), White);
}

TEST_F(CommandsTest, ExtendedKeyAtTheDosErrorWaitIsTakenWholeAndThePlotIsDrawn) {
    // F2 at the wait is two bytes, 0 and its scan code: a scan code left behind would be a
    // key waiting at the first step of the run, which would stop at once with no curve.
    ProgramResult result = Run("F9 F2 shot:plot.png F10", "env -u VISUAL -u EDITOR");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.output.find("Dos error #2\n"), std::string::npos) << result.output;
    const Picture plot = Shot("plot.png");
    EXPECT_EQ(PlotPixel(plot, 300, 350 - 5 * 14), White);  // P of ethnos 1, at mid-span
    EXPECT_EQ(PlotPixel(plot, 580, 350 - 5 * 14), White);  // and near the end of the span
}

TEST_F(CommandsTest, ConstantEditorFromTheEnvironmentIsOneProgramName) {
    // A name with blanks and a semicolon is looked for as it stands, never given to a shell.
    ProgramResult result = Run("F9 Space F10", "env EDITOR='touch injected; false'");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.output.find("Dos error #2\n"), std::string::npos) << result.output;
    struct stat info {};
    EXPECT_NE(stat((scratch.path + "/injected").c_str(), &info), 0);
}

}  // namespace
