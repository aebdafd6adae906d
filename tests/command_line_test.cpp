// The command line: the time scale is checked by its value, whatever its length, against
// the range of the mode it starts: 1..10000 for the window, 1..65535 for --csv. The
// research options: settings in order, sweeps and their options only with --csv.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool Parse(std::vector<std::string> words, CommandLine& line, std::string& error) {
    words.insert(words.begin(), "ethnosim");
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line, error);
}

TEST(CommandLineTest, TimeScaleIsCheckedByItsValue) {
    struct Case {
        std::vector<std::string> words;
        int timeScale;  // -1: refused
    };
    const Case cases[] = {
        {{"--time-scale", "000001"}, 1},
        {{"--time-scale", "00001"}, 1},
        {{"--time-scale=0000000000000000000000010000"}, 10000},
        {{"--time-scale", "10000"}, 10000},
        {{"--time-scale", "10001"}, -1},       // more than the window's time scale takes
        {{"--time-scale", "10001", "--csv", "-"}, 10001},
        {{"--csv", "-", "--time-scale", "065535"}, 65535},
        {{"--csv", "-", "--time-scale", "65536"}, -1},
        {{"--csv", "-", "--time-scale", "99999999999999999999999"}, -1},
        {{"--time-scale", "0000000"}, -1},
        {{"--time-scale", ""}, -1},
        {{"--time-scale", "+5"}, -1},
        {{"--time-scale", "5 "}, -1},
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        const bool parsed = Parse(c.words, line, error);
        const std::string words = testing::PrintToString(c.words);
        EXPECT_EQ(parsed, c.timeScale >= 0) << words << ": " << error;
        if (parsed) {
            EXPECT_EQ(line.timeScale, c.timeScale) << words;
        } else {
            EXPECT_NE(error.find("--time-scale"), std::string::npos) << words << ": " << error;
        }
    }
}

TEST(CommandLineTest, RefusedTimeScaleNamesTheRangeOfItsMode) {
    CommandLine line;
    std::string error;
    EXPECT_FALSE(Parse({"--time-scale", "20000"}, line, error));
    EXPECT_NE(error.find("1 to 10000"), std::string::npos) << error;
    EXPECT_FALSE(Parse({"--csv", "out.csv", "--time-scale", "70000"}, line, error));
    EXPECT_NE(error.find("1 to 65535"), std::string::npos) << error;
}

TEST(CommandLineTest, ResearchOptionsAndWhatTheyNeed) {
    struct Case {
        std::vector<std::string> words;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {{"--set", "m=3", "--set=P=1 2 3", "--headless"}, nullptr},
        {{"--csv", "-", "--sweep", "KPii=0:1:3", "--sweep=KPw[1,2]=0:1:2", "--jobs", "4", "--every=10"}, nullptr},
        {{"--csv", "-", "--jobs", "1024", "--every", "1000000"}, nullptr},
        {{"--set", "KPii 1 2"}, "--set takes KEY=VALUES"},
        {{"--set", "KPii=1\n2"}, "holds a control character"},
        {{"--set"}, "--set needs a value"},
        {{"--sweep", "KPii=0:1:3"}, "--sweep needs --csv"},
        {{"--jobs", "2"}, "--jobs needs --csv"},
        {{"--every", "2"}, "--every needs --csv"},
        {{"--csv", "-", "--jobs", "0"}, "--jobs takes a whole number from 1 to 1024, not '0'"},
        {{"--csv", "-", "--jobs", "1025"}, "--jobs takes a whole number from 1 to 1024"},
        {{"--csv", "-", "--every", "0"}, "--every takes a whole number from 1 to 1000000, not '0'"},
        {{"--csv", "-", "--every", "-1"}, "--every takes a whole number"},
        {{"--csv", "-", "--sweep", "KPii[1]=0:1:3", "--sweep", "KPii=1:2:2"},
         "KPii[1] is swept twice: --sweep KPii[1]=0:1:3 and --sweep KPii=1:2:2"},
        {{"--csv", "-", "--sweep", "KPii=0:1:1000", "--sweep", "KPii[2]=0:1:1000", "--sweep", "Nn=0:1:2"},
         "more than 1000000 runs"},
        {{"--csv", "-", "--sweep", "KPii[9]=0:1:3"}, "--sweep KPii[9]=0:1:3: entry 9 is out of 1..8"},
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        const std::string words = testing::PrintToString(c.words);
        const bool parsed = Parse(c.words, line, error);
        EXPECT_EQ(parsed, c.error == nullptr) << words << ": " << error;
        if (!parsed) {
            EXPECT_NE(error.find(c.error), std::string::npos) << words << ": " << error;
        }
    }

    CommandLine line;
    std::string error;
    ASSERT_TRUE(Parse({"--set", "m=3", "--set=P=1 2 3", "--csv", "-", "--sweep", "KPw[1,2]=0:1:2"}, line, error));
    ASSERT_EQ(line.settings.size(), 2u);
    EXPECT_EQ(line.settings[0].key, "m");
    EXPECT_EQ(line.settings[1].key, "P");
    EXPECT_EQ(line.settings[1].values, "1 2 3");
    ASSERT_EQ(line.sweeps.size(), 1u);
    EXPECT_EQ(line.sweeps[0].name, "KPw[1,2]");
    EXPECT_EQ(line.jobs, 0u);  // one per core
    EXPECT_EQ(line.every, 1u);
}

}  // namespace
