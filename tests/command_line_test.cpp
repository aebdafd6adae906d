// The command line: the time scale is checked by its value, whatever its length, against
// the range of the mode it starts: 1..10000 for the window, 1..65535 for --csv.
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

}  // namespace
