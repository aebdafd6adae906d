// E and C in a plot's wait, as a user reaches them: the figure's pictures are the plot
// window's pixels scaled, its SVG beside them, all under the first number free for every
// name; the run's CSV is the bytes --csv gives for the same constants, and its manifest
// names the changes and a command line that makes the CSV again; a note names the files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

constexpr int BoxLeft = 20, BoxTop = 40, BoxWidth = 605, BoxHeight = 393;  // the plot window

class FigureExportTest : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    void SetUp() override { scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf")); }
    ProgramResult Run(const std::string& keys, const std::string& options = "") {
        return RunEthnosim(scratch.path, "--headless " + options + " --keys " + Quoted(keys));
    }
    Picture Shot(const std::string& name) {
        Picture picture;
        EXPECT_TRUE(picture.Read(scratch.path + "/" + name)) << name;
        return picture;
    }
    bool Exists(const std::string& name) const { return std::ifstream(scratch.path + "/" + name).good(); }
    // Lines that a Python script prints about a file of the scratch directory.
    std::vector<std::string> PythonLines(const std::string& script, const std::string& file) {
        scratch.Write("probe.py", script);
        const ProgramResult result = RunBuiltProgram("/usr/bin/python3", scratch.path, "probe.py " + Quoted(file));
        EXPECT_EQ(result.status, 0) << result.errors;
        std::vector<std::string> lines = Split(result.output, '\n');
        lines.pop_back();
        return lines;
    }
};

// Every pixel of `figure` is the screen's pixel of the plot window under it, `scale`
// times larger.
bool IsTheWindowScaled(const Picture& figure, const Picture& screen, int scale) {
    if (figure.width != BoxWidth * scale || figure.height != BoxHeight * scale) return false;
    for (int y = 0; y < figure.height; ++y)
        for (int x = 0; x < figure.width; ++x)
            if (figure.At(x, y) != screen.At(BoxLeft + x / scale, BoxTop + y / scale)) return false;
    return true;
}

// The rows of the note (450..479) differ, the rest is the screen before it.
bool OnlyTheNoteLineDiffers(const Picture& noted, const Picture& before) {
    bool differs = false;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (noted.At(x, y) == before.At(x, y)) continue;
            if (y < 450) return false;
            differs = true;
        }
    return differs;
}

TEST_F(FigureExportTest, ESavesThePlotWindowAt2And4TimesAndItsSvgUnderTheNextFreeNumber) {
    scratch.Write("ethnosim-figure-1.svg", "taken");  // number 1 is not free for the whole figure
    ProgramResult result = Run("F2 shot:plot.png E shot:noted.png q shot:after.png P Enter shot:phase.png E F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    const Picture plot = Shot("plot.png");
    EXPECT_TRUE(IsTheWindowScaled(Shot("ethnosim-figure-2.png"), plot, 2));
    EXPECT_TRUE(IsTheWindowScaled(Shot("ethnosim-figure-2@4x.png"), plot, 4));
    EXPECT_EQ(scratch.Read("ethnosim-figure-1.svg"), "taken");
    EXPECT_FALSE(Exists("ethnosim-figure-1.png"));
    // The SVG of the F2 plot: its curves in the screen's colours, the intensity first.
    const std::string strokes =
        "import sys, xml.etree.ElementTree as E\n"
        "for e in E.parse(sys.argv[1]).iter('{http://www.w3.org/2000/svg}polyline'): print(e.get('stroke'))\n";
    EXPECT_EQ(PythonLines(strokes, "ethnosim-figure-2.svg"),
              (std::vector<std::string>{"#0000be", "#ffffff", "#ffff00", "#c6c6c6", "#ff0000"}));
    // The note is drawn below the windows and goes with the next key.
    EXPECT_TRUE(OnlyTheNoteLineDiffers(Shot("noted.png"), plot));
    EXPECT_EQ(Shot("after.png").rgb, plot.rgb);
    // The phase plot's figure under the next number: S against P, its path in S's colour.
    EXPECT_TRUE(IsTheWindowScaled(Shot("ethnosim-figure-3.png"), Shot("phase.png"), 2));
    EXPECT_TRUE(Exists("ethnosim-figure-3@4x.png"));
    EXPECT_EQ(PythonLines(strokes, "ethnosim-figure-3.svg"), std::vector<std::string>{"#ffff00"});
}

TEST_F(FigureExportTest, CWritesTheRunAsCsvAndAManifestWhoseCommandLineMakesTheSameBytes) {
    // A --set of the command line and a change in the Constants window (Right raises the
    // first entry), both in force; number 1 is not free for both files.
    scratch.Write("ethnosim-run-1.json", "taken");
    ProgramResult result = Run("F2 F11 Down Right Esc shot:before.png C shot:noted.png F10", "--set 'KPe[2]=0.004'");
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::vector<std::string> manifest = PythonLines(
        "import sys, json\n"
        "m = json.load(open(sys.argv[1]))\n"
        "print(' '.join(sorted(m['changes'])))\n"
        "print(m['runsWritten'], m['timeScale'], m['constants']['file'])\n"
        "for a in m['arguments']: print(a)\n",
        "ethnosim-run-2.json");
    ASSERT_GE(manifest.size(), 4u);
    EXPECT_EQ(manifest[0], "KPm[1]");
    EXPECT_EQ(manifest[1], "1 1200 New_Mod.cf");
    // The manifest's command line, into another file: the same bytes as C wrote.
    std::string arguments;
    for (size_t i = 2; i < manifest.size(); ++i)
        arguments.append(" ").append(Quoted(i == 3 ? "again.csv" : manifest[i]));
    ASSERT_EQ(manifest[3], "ethnosim-run-2.csv");
    const ProgramResult again = RunEthnosim(scratch.path, arguments);
    ASSERT_EQ(again.status, 0) << again.errors;
    const std::string csv = scratch.Read("ethnosim-run-2.csv");
    EXPECT_EQ(csv, scratch.Read("again.csv"));
    EXPECT_EQ(scratch.Read("ethnosim-run-1.json"), "taken");
    EXPECT_FALSE(Exists("ethnosim-run-1.csv"));
    // Without the change the bytes differ: the CSV is the constants in force, not the file's.
    ASSERT_EQ(RunEthnosim(scratch.path, "--csv plain.csv --set 'KPe[2]=0.004'").status, 0);
    EXPECT_NE(csv, scratch.Read("plain.csv"));
    EXPECT_TRUE(OnlyTheNoteLineDiffers(Shot("noted.png"), Shot("before.png")));
}

}  // namespace
