// The keys for exploring that belong to every command wait: Ctrl+S saves the screen
// into a numbered series of pictures with a note that the next key takes away, and H
// shows the second help page, F1's staying as it is.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "simulation/run_history.h"
#include "simulation/simulation_run.h"
#include "test_support.h"

namespace {

constexpr uint32_t White = 0xFFFFFF, Yellow = 0xFFFF00, Grey = 0xA2A2A2;

bool Exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

bool SamePictures(const Picture& a, const Picture& b) { return a.width == b.width && a.rgb == b.rgb; }

// The same pixels in the box (x1, y1)-(x2, y2), corners included.
bool SameBox(const Picture& a, const Picture& b, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (a.At(x, y) != b.At(x, y)) return false;
    return true;
}

// The pixels of the note line (rows 450..479) that are yellow in `noted` and were not in `before`.
int NewYellowPixelsOfTheNoteLine(const Picture& before, const Picture& noted) {
    int yellow = 0;
    for (int y = 450; y < 480; ++y)
        for (int x = 0; x < 640; ++x) yellow += noted.At(x, y) == Yellow && before.At(x, y) != Yellow;
    return yellow;
}

class ExplorationKeysTest : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    void SetUp() override { scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf")); }
    ProgramResult Run(const std::string& keys) {
        return RunEthnosim(scratch.path, "--headless --keys " + Quoted(keys));
    }
    Picture Shot(const std::string& name) {
        Picture picture;
        EXPECT_TRUE(picture.Read(scratch.path + "/" + name)) << name;
        return picture;
    }
};

TEST_F(ExplorationKeysTest, CtrlSSavesTheScreenUnderTheNextFreeNumberAndItsNoteGoesWithTheNextKey) {
    scratch.Write("ethnosim-2.png", "taken");
    ProgramResult result = Run("F2 shot:plot.png Ctrl+S shot:noted.png Ctrl+S q shot:after.png F1 Ctrl+S F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    // The picture is the screen before its note; a name that is taken is passed over.
    EXPECT_TRUE(SamePictures(Shot("ethnosim-1.png"), Shot("plot.png")));
    EXPECT_EQ(scratch.Read("ethnosim-2.png"), "taken");
    EXPECT_TRUE(Exists(scratch.path + "/ethnosim-3.png"));
    EXPECT_TRUE(Exists(scratch.path + "/ethnosim-4.png"));  // in the help window's wait too
    EXPECT_FALSE(SamePictures(Shot("noted.png"), Shot("plot.png")));
    // The first note goes with the key that saves again: the second picture is the plot.
    EXPECT_TRUE(SamePictures(Shot("ethnosim-3.png"), Shot("plot.png")));
    // "q" is no command: it only took the note away.
    EXPECT_TRUE(SamePictures(Shot("after.png"), Shot("plot.png")));
}

// A key that has nothing to do says why in a note at the bottom of the screen, as
// Ctrl+S's notes do, and the next key takes it away (Ctrl+S saves the screen without it).
TEST_F(ExplorationKeysTest, F12BeforeAnyPlotSaysThatThereIsNothingToPin) {
    // The help window of the start leaves its wait for F12's, inactive.
    ProgramResult result = Run("F12 shot:noted.png a shot:after.png F12 Ctrl+S F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    const Picture noted = Shot("noted.png"), after = Shot("after.png");
    EXPECT_TRUE(SameBox(noted, after, 0, 0, 639, 449));
    const auto yellowAtTheBottom = [](const Picture& shot) {
        int yellow = 0;
        for (int y = 450; y < 480; ++y)
            for (int x = 0; x < 640; ++x) yellow += shot.At(x, y) == Yellow;
        return yellow;
    };
    EXPECT_GT(yellowAtTheBottom(noted), 100);  // a line of text
    EXPECT_EQ(yellowAtTheBottom(after), 0);
    EXPECT_TRUE(SamePictures(Shot("ethnosim-1.png"), after));
}

// The legend and the fields of the scale dialogs and the Constants window read their own
// keys, and Ctrl+S saves no screen there: a note says so, and the next key takes it away.
TEST_F(ExplorationKeysTest, CtrlSWhereItSavesNothingSaysWhy) {
    const struct {
        const char* open;  // the window, waiting for its keys
        const char* undo;  // keys that leave it as it was
        const char* close;
    } cases[] = {
        {"F2 F5", "Space Space", "Enter F10"},
        {"F2 F6", "Backspace 0", "Enter F10"},
        {"F2 F7", "Backspace 0", "Enter F10"},
        {"F2 F11 Down 5", "Backspace 5", "Esc Esc F10"},  // the field of a value being typed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        ProgramResult result = Run(std::string(c.open) + " shot:before.png Ctrl+S shot:noted.png " + c.undo +
                                   " shot:after.png " + c.close);
        ASSERT_EQ(result.status, 0) << result.errors;
        const Picture before = Shot("before.png"), noted = Shot("noted.png");
        EXPECT_TRUE(SameBox(noted, before, 0, 0, 639, 449));
        EXPECT_GT(NewYellowPixelsOfTheNoteLine(before, noted), 100);  // a line of text
        EXPECT_TRUE(SamePictures(Shot("after.png"), before));
        EXPECT_FALSE(Exists(scratch.path + "/ethnosim-1.png"));
    }
}

// B draws the bands of the marked constants under the plot and takes them away again;
// the window's title says so.
TEST_F(ExplorationKeysTest, BDrawsTheBandsOfTheUncertainConstantsAndBAgainTakesThemAway) {
    ProgramResult result = Run(
        "F2 shot:plain.png F11 Down U Enter Esc shot:marked.png B shot:bands.png B "
        "shot:off.png F11 B shot:window.png Esc shot:closed.png F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    const Picture plain = Shot("plain.png"), bands = Shot("bands.png");
    EXPECT_TRUE(SamePictures(Shot("marked.png"), plain));  // a mark alone draws no band
    EXPECT_TRUE(SamePictures(Shot("off.png"), plain));
    EXPECT_FALSE(SameBox(bands, plain, 22, 60, 621, 430));  // the client area
    EXPECT_FALSE(SameBox(bands, plain, 22, 41, 621, 58));   // the title
    EXPECT_TRUE(SamePictures(Shot("closed.png"), bands));   // B in the window, then closed
    EXPECT_TRUE(SameBox(Shot("window.png"), bands, 22, 340, 621, 430));
}

// A key pressed while the bands are made stops them and is taken as usual: the plot has
// no bands and says so below its curves.
TEST_F(ExplorationKeysTest, AKeyStopsTheBandsAndIsTakenAsUsual) {
    ProgramResult result = Run("F2 F11 Down U Enter Down shot:unbanded.png Up B after:0 Down shot:stopped.png F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    const Picture unbanded = Shot("unbanded.png"), stopped = Shot("stopped.png");
    EXPECT_TRUE(SameBox(stopped, unbanded, 0, 0, 639, 60 + 352));            // Down moved the window's choice down
    EXPECT_FALSE(SameBox(stopped, unbanded, 22 + 320, 60 + 353, 621, 430));  // "Bands stopped by a key"
}

// Without marked constants B says in a note how to mark them, in a plot's wait and in
// the Constants window; the next key takes the note away.
TEST_F(ExplorationKeysTest, BWithoutUncertainConstantsSaysThatUMarksThem) {
    for (const char* open : {"F2", "F2 F11"}) {
        SCOPED_TRACE(open);
        ProgramResult result = Run(std::string(open) + " shot:before.png B shot:noted.png Down Up shot:after.png F10");
        ASSERT_EQ(result.status, 0) << result.errors;
        const Picture before = Shot("before.png"), noted = Shot("noted.png");
        EXPECT_TRUE(SameBox(noted, before, 0, 0, 639, 449));
        EXPECT_GT(NewYellowPixelsOfTheNoteLine(before, noted), 100);  // a line of text
        EXPECT_TRUE(SameBox(Shot("after.png"), before, 0, 440, 639, 479));
    }
}

TEST_F(ExplorationKeysTest, HShowsTheKeysForExploringAndLeavesTheHelpWindowAsItIs) {
    ProgramResult result = Run("shot:help.png H shot:keys.png Esc F1 shot:again.png h shot:lower.png F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    const Picture help = Shot("help.png"), keys = Shot("keys.png");
    // Each window is drawn whole over what was there (its shadow aside): the help window
    // as at start, the keys' window as before.
    EXPECT_TRUE(SameBox(Shot("again.png"), help, 70, 80, 70 + 384, 80 + 262));
    EXPECT_TRUE(SameBox(Shot("lower.png"), keys, 40, 70, 40 + 544, 70 + 294));
    EXPECT_EQ(keys.At(40 + 500, 70 + 10), White);  // its own active title bar
    int yellow = 0;
    for (int y = 90; y < 340; ++y) yellow += keys.At(50, y) == Yellow || keys.At(60, y) == Yellow;
    EXPECT_GT(yellow, 20);  // the key names
}

// A user's path through the comparison: a plot pinned, a constant changed in the
// Constants window; the pinned curve stays dotted under the new one, and Shift+F12 (or X,
// where the desktop keeps F12) clears it.
TEST_F(ExplorationKeysTest, APinnedRunStaysDottedUnderTheCurvesOfAChangedConstant) {
    // P of ethnos 1 held at 5 by an equal loss; the window's line of P[1] is the ninth from its end.
    scratch.Write("New_Mod.cf",
                  "Ethnoses: m 2\r\nLoss of P: KPe 0.005 0.005\r\nPassionarians: P 5 10\r\n"
                  "Reference at 0: n0 1\r\n");
    for (const char* clear : {"Shift+F12", "X"}) {
        ProgramResult result = Run("F2 F12 F11 End Up Up Up Up Up Up Up Up Up 8 Enter Esc shot:pinned.png " +
                                   std::string(clear) + " shot:cleared.png F10");
        ASSERT_EQ(result.status, 0) << result.errors;
        const Picture pinned = Shot("pinned.png"), cleared = Shot("cleared.png");
        const int pinnedRow = 60 + 350 - 5 * 14;
        // 2 of every 4 pixels of the pinned P's row are white, whatever the phase.
        for (int x = 22 + 4; x + 3 <= 22 + 596; ++x) {
            int on = 0;
            for (int d = 0; d < 4; ++d) on += pinned.At(x + d, pinnedRow) == White;
            ASSERT_EQ(on, 2) << x;
        }
        for (int x = 22 + 4; x <= 22 + 596; ++x) ASSERT_NE(cleared.At(x, pinnedRow), White) << clear << x;
    }
}

TEST(RunHistoryTest, HoldsTheRowsOfTheRunAsTheCsvWritesThem) {
    Model model;
    model.Constants.m = 1;
    model.Constants.InitP[1] = 2;
    model.Constants.InitS[1] = 1;
    model.Constants.KPe[1] = 0.01;
    model.Constants.n0 = 1;
    const RunHistory history = RecordWholeRun(model, 100, 1);
    ASSERT_EQ(RowCount(history), static_cast<size_t>(RunStepDivisor + 1));
    EXPECT_EQ(history.Times.front(), 0);
    double value = 0;
    ASSERT_TRUE(HistoryValue(history, 0, 1, 1, value));
    EXPECT_EQ(value, 2);
    ASSERT_TRUE(HistoryValue(history, 0, 8, 1, value));
    EXPECT_EQ(value, 3);  // (P + S + M) / n0
    EXPECT_EQ(HistoryValue(history, RowCount(history) - 1, 1, 1, value), true);
    EXPECT_EQ(value, model.State.P[1]);  // the model is left at the run's end
    EXPECT_EQ(RowAtTime(history, -1), 0u);
    const size_t middle = RowAtTime(history, 50);
    EXPECT_LE(history.Times[middle], 50);
    EXPECT_GT(history.Times[middle + 1], 50);
    EXPECT_NEAR(static_cast<double>(middle), RunStepDivisor / 2, 1);
    EXPECT_EQ(RowAtTime(history, 1e9), RowCount(history) - 1);

    model.Constants.n0 = 0;  // no reference: the intensity has no value
    const RunHistory without = RecordWholeRun(model, 100, 1);
    value = -1;
    EXPECT_FALSE(HistoryValue(without, 0, 8, 1, value));
    EXPECT_EQ(value, -1);
}

}  // namespace
