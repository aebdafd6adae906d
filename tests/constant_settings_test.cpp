// --set KEY=VALUES: a setting reads as the line "x: KEY VALUES" appended to New_Mod.cf,
// in the batch run and in the window; one that does not fit is told in words about the
// option with status 1; it holds again after the constant editor's reading.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "constants/constant_settings.h"
#include "constants/constants_file_parser.h"
#include "constants/model_reader.h"
#include "model/model_data.h"
#include "platform/console/console.h"
#include "platform/console/console_internal.h"
#include "platform/input/keyboard.h"
#include "platform/keys/key_queue_internal.h"
#include "platform/keys/key_script.h"
#include "platform/keys/key_script_internal.h"
#include "test_support.h"

namespace {

std::string Settings(const std::vector<std::string>& settings) {
    std::string words;
    for (const std::string& setting : settings) words += " --set " + Quoted(setting);
    return words;
}

TEST(ConstantSettingsTest, RunEqualsTheRunOfTheFileWithTheLinesAppended) {
    struct Case {
        std::vector<std::string> settings;
        std::string lines;  // the same, as lines of the file
    };
    const Case cases[] = {
        {{"KPii=0.5 3"}, "x: KPii 0.5 3\r\n"},
        {{"KPw=0 0.01;0.02 0"}, "x: KPw 0 0.01\r\n 0.02 0\r\n"},
        {{"Nn=0.25", "KOwop= 0.001\t0.002;0.003 -4e-3"}, "x: Nn 0.25\r\nx: KOwop 0.001 0.002\r\n 0.003 -4e-3\r\n"},
        // m first: the vector after it takes three values.
        {{"m=3", "P=0.1 0.2 0.3", "L=1 2 3"}, "x: m 3\r\nx: P 0.1 0.2 0.3\r\nx: L 1 2 3\r\n"},
        // One entry alone, as the sweeps name it: only that number changes.
        {{"KPii=1 2", "KPii[2]=0.5"}, "x: KPii 1 0.5\r\n"},
        {{"KPw=0 0.01;0.02 0", "KPw[2,1]=0.03"}, "x: KPw 0 0.01\r\n 0.03 0\r\n"},
        {{"m=3", "P=0.1 0.2 0.3", "P[3]=5e-1", "KOwop=1 2 3;4 5 6;7 8 9", "KOwop[3,2]=0"},
         "x: m 3\r\nx: P 0.1 0.2 0.5\r\nx: KOwop 1 2 3\r\n 4 5 6\r\n 7 0 9\r\n"},
    };
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf"));
    const ProgramResult unchanged = RunEthnosim(scratch.path, "--csv -");
    ASSERT_EQ(unchanged.status, 0) << unchanged.errors;
    for (const Case& c : cases) {
        const std::string name = testing::PrintToString(c.settings);
        scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf"));
        const ProgramResult set = RunEthnosim(scratch.path, "--csv -" + Settings(c.settings));
        EXPECT_EQ(scratch.Read("New_Mod.cf"), SourceFile("data/New_Mod.cf")) << name << ": the file is never changed";
        scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf") + c.lines);
        const ProgramResult appended = RunEthnosim(scratch.path, "--csv -");
        EXPECT_EQ(set.status, 0) << name << ": " << set.errors;
        EXPECT_EQ(set.errors, "") << name;
        EXPECT_NE(set.output, unchanged.output) << name;
        EXPECT_TRUE(set.output == appended.output) << name;
    }
}

// A setting says what it sets: anything that the file's reader would pass over or take
// as 0 is a mistake on the command line, told in words about the option, with status 1.
TEST(ConstantSettingsTest, BadSettingIsToldInWordsWithStatusOne) {
    struct Case {
        const char* setting;
        const char* reports;  // each after "ethnosim: --set SETTING: "
    };
    // clang-format off
    const Case cases[] = {
        {"Kpii=1 2", "no constant Kpii; did you mean KPii?"},
        {"KP ii=1 2", "no constant KP ii; did you mean KPii?"},
        {"kowop=1 2;3 4", "no constant kowop; did you mean KOwop?"},
        {"Kx=1 2", "no constant Kx (keys are written as in New_Mod.cf, letter case included)"},
        {"=1 2", "no key before the \"=\""},
        {"KPii=1 x", "'x' is not a number"},
        {"KPii=1 2 3 4 5 6 7 8 9", "KPii needs 2 values (one per ethnos, m = 2), got 9"},
        {"KPii=1", "KPii needs 2 values (one per ethnos, m = 2), got 1"},
        {"KPii=", "KPii needs 2 values (one per ethnos, m = 2), got 0"},
        {"KPii=1 2,5 3", "KPii needs 2 values (one per ethnos, m = 2), got 3|'2,5' is not a number"},
        {"KPw=1 2", "KPw needs 2 rows of 2 values (m = 2), got 1 row"},
        {"KPw=1 2;3 4;5 6", "KPw needs 2 rows of 2 values (m = 2), got 3 rows"},
        {"KPw=1 2;3 4 5", "KPw needs 2 rows of 2 values (m = 2), got 3 values in row 2"},
        {"KPw=1 2;", "KPw needs 2 rows of 2 values (m = 2), got 0 values in row 2"},
        {"Nn=1 2", "Nn needs 1 value, got 2"},
        {"m=2 3", "m needs 1 value, got 2"},
        {"m=9", "m is the number of ethnoses, 1 to 8, not 9"},
        {"m=0", "m is the number of ethnoses, 1 to 8, not 0"},
        {"m=264", "m is the number of ethnoses, 1 to 8, not 264"},  // the file's low 8 bits would give 8
        {"m=x", "'x' is not a number"},
        // One entry: a number of a vector or a matrix within the m in force.
        {"KPii[9]=1", "entry 9 is out of 1..8"},
        {"KPii[3]=1", "KPii[3] lies beyond the m = 2 in force"},
        {"KPw[1,3]=1", "KPw[1,3] lies beyond the m = 2 in force"},
        {"KPw[1]=1", "KPw is a matrix: its entry is [R,C]"},
        {"KPii[1,2]=1", "KPii is a vector: its entry is [E], the ethnos"},
        {"m[1]=2", "m is a single number and has no entry"},
        {"n0[1]=2", "n0 is a single number and has no entry"},
        {"Kpii[1]=2", "no constant 'Kpii' (keys are written as in New_Mod.cf, letter case included); did you mean KPii?"},
        {"KPii[1]=1 2", "KPii[1] takes 1 value, got 2"},
        {"KPii[1]=", "KPii[1] takes 1 value, got 0"},
        {"KPw[1,2]=x", "'x' is not a number"},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string expected;
        std::stringstream reports(c.reports);
        for (std::string report; std::getline(reports, report, '|');) {
            expected += std::string("ethnosim: --set ") + c.setting + ": " + report + "\n";
        }
        ScratchDirectory scratch;
        scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf"));
        const ProgramResult batch = RunEthnosim(scratch.path, "--csv out.csv --set " + Quoted(c.setting));
        EXPECT_EQ(batch.status, 1) << c.setting;
        EXPECT_EQ(batch.errors, expected) << c.setting;
        EXPECT_EQ(scratch.Read("out.csv"), "") << c.setting << ": no output is made";
        // In the window the report comes before the screen opens: no key is taken.
        const ProgramResult window = RunEthnosim(scratch.path,
                                                 "--headless --keys 'shot:start.png F10' --set " + Quoted(c.setting));
        EXPECT_EQ(window.status, 1) << c.setting;
        EXPECT_EQ(window.errors, expected) << c.setting;
        struct stat info {};
        EXPECT_NE(stat((scratch.path + "/start.png").c_str(), &info), 0) << c.setting;
    }
}

// Flat curves: P is held by an equal loss, so the plot of ethnos 1 is a level line at P.
std::string FlatModel(int p1) {
    return "Ethnoses: m 2\r\nLoss of P: KPe 0.005 0.005\r\nPassionarians: P " + std::to_string(p1) +
           " 10\r\nReference at 0: n0 1\r\n";
}

bool PlotIsWhiteAtLevel(const Picture& plot, int level) {
    // The result window's client area starts at (22, 60); 14 pixels a unit at Scale Y 70.
    return plot.At(22 + 300, 60 + 350 - level * 14) == 0xFFFFFF;
}

TEST(ConstantSettingsTest, WindowPlotsTheSettingAndItHoldsAfterTheConstantEditor) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", FlatModel(5));
    // The editor writes the file afresh with P 5 again; the setting P 15 1 still holds.
    scratch.Write("E.EXE",
                  "#!/bin/sh\nprintf 'Ethnoses: m 2\\r\\nLoss of P: KPe 0.005 0.005\\r\\n"
                  "Passionarians: P 5 10\\r\\nReference at 0: n0 1\\r\\n' > \"$1\"\n");
    ASSERT_EQ(chmod((scratch.path + "/E.EXE").c_str(), 0755), 0);
    const ProgramResult set = RunEthnosim(scratch.path,
                                          "--headless --set 'P=15 1' --keys 'F2 shot:set.png F9 shot:edited.png F10'",
                                          "env -u VISUAL -u EDITOR");
    ASSERT_EQ(set.status, 0) << set.errors;
    scratch.Write("New_Mod.cf", FlatModel(5) + "x: P 15 1\r\n");
    const ProgramResult appended = RunEthnosim(scratch.path, "--headless --keys 'F2 shot:appended.png F10'");
    ASSERT_EQ(appended.status, 0) << appended.errors;
    Picture withSetting, edited, withLine;
    ASSERT_TRUE(withSetting.Read(scratch.path + "/set.png"));
    ASSERT_TRUE(edited.Read(scratch.path + "/edited.png"));
    ASSERT_TRUE(withLine.Read(scratch.path + "/appended.png"));
    EXPECT_TRUE(withSetting.rgb == withLine.rgb);
    for (const Picture* plot : {&withSetting, &edited}) {
        EXPECT_TRUE(PlotIsWhiteAtLevel(*plot, 15));
        EXPECT_FALSE(PlotIsWhiteAtLevel(*plot, 5));
    }
}

// A later reading shows what the held settings report after the file's own reports,
// and the one key wait follows them all.
TEST(ConstantSettingsTest, HeldSettingsAreReadAgainAfterEveryReading) {
    std::string error;
    ASSERT_TRUE(LoadKeyScript("", error));
    ClearKeyQueue();
    PushKey('a');
    PushKey('b');
    ConstantSetting vector, matrix;
    ASSERT_TRUE(ParseConstantSetting("P=7 8", vector, error));
    ASSERT_TRUE(ParseConstantSetting("KPw=1 2;3 4", matrix, error));
    std::string shown;
    SetConsoleCapture(&shown);
    TextFile file = TextFileFromBytes("x: P 1 2\r\nx: m 3\r\nbad\r\n");
    const ModelReading reading = ReadModelOnConsole(ModelConstants{}, file, {vector, matrix});
    SetConsoleCapture(nullptr);
    const ModelConstants& Constants = reading.constants;
    EXPECT_EQ(shown,
              "Line No 3: Symbol \":\" not found\n"
              "--set P=7 8: P needs 3 values (one per ethnos, m = 3), got 2\n"
              "--set KPw=1 2;3 4: KPw needs 3 rows of 3 values (m = 3), got 2 rows\n");
    EXPECT_EQ(ReadKey(), 'b') << "one key is awaited";
    EXPECT_EQ(Constants.InitP[1], 7);
    EXPECT_EQ(Constants.InitP[3], 0);
    EXPECT_EQ(Constants.KPw[2][1], 3);
    EXPECT_EQ(Constants.KPw[2][3], 0);
    ClearKeyQueue();
    DropKeyScript();
}

}  // namespace
