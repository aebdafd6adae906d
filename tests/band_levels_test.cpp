// The list of --bands: its levels in the order given, named in their shortest form, and
// the refusals of a bad list, each naming the option and the bad item.
#include "batch/band_levels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A name comes from the parsed value, not from the spelling: "05" gives p5, "1e1" gives p10 and
// "-0" gives p0. The words min and max stay as names, with 0 and 100 as their percents, while a
// plain 100 is named p100.
TEST(BandLevelsTest, LevelsKeepTheirOrderAndAreNamedInTheirShortestForm) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
        std::vector<double> percents;
    };
    // clang-format off
    const Case cases[] = {
        {"5,25,50,75,95", {"p5", "p25", "p50", "p75", "p95"}, {5, 25, 50, 75, 95}},
        {"max,2.5,min", {"max", "p2.5", "min"}, {100, 2.5, 0}},
        {"05,50.0,1e1,-0,+7.25", {"p5", "p50", "p10", "p0", "p7.25"}, {5, 50, 10, 0, 7.25}},
        {"100,0.001", {"p100", "p0.001"}, {100, 0.001}},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<BandLevel> levels;
        std::string error;
        // An assertion, not an expectation: after a refusal there are no levels worth comparing,
        // and the message shows why the list was refused.
        ASSERT_TRUE(ParseBandLevels(c.text, levels, error)) << c.text << ": " << error;
        std::vector<std::string> names;
        std::vector<double> percents;
        for (const BandLevel& level : levels) {
            names.push_back(level.name);
            percents.push_back(level.percent);
        }
        // Whole vectors are compared, so a missing, extra or reordered level fails as well as a
        // wrong one.
        EXPECT_EQ(names, c.names) << c.text;
        // The comparison is exact, yet "-0" may match 0 because the two zeros compare equal.
        EXPECT_EQ(percents, c.percents) << c.text;
    }
}

// Repeats are judged by value across spellings: "50,50.0" and "min,0" are both refused, and the
// message quotes the later item as typed beside the name of the earlier level. A number too large
// for a double, 1e999, is reported as not a number rather than as outside the range.
TEST(BandLevelsTest, ABadListIsRefusedNamingTheBadItem) {
    struct Case {
        std::string text;
        const char* error;
    };
    // The 101 whole levels 0 to 100 are distinct and within range, so their number is the one
    // thing left to refuse.
    std::string hundredAndOne;
    // The comma goes before each level but the first, so the list has no empty item at either end.
    for (int level = 0; level <= 100; ++level) hundredAndOne += (level > 0 ? "," : "") + std::to_string(level);
    // clang-format off
    const Case cases[] = {
        {"", "--bands takes percentiles 0..100, min or max, separated by commas (--bands 5,50,95)"},
        {"5,,95", "--bands 5,,95: an empty item: the percentiles are separated by single commas"},
        {"5,50,", "--bands 5,50,: an empty item: the percentiles are separated by single commas"},
        {",5", "--bands ,5: an empty item: the percentiles are separated by single commas"},
        {"5,x", "--bands 5,x: 'x' is not a number (a percentile 0..100, min or max)"},
        {"5, 50", "--bands 5, 50: ' 50' is not a number (a percentile 0..100, min or max)"},
        {"nan", "--bands nan: 'nan' is not a number (a percentile 0..100, min or max)"},
        {"5%", "--bands 5%: '5%' is not a number (a percentile 0..100, min or max)"},
        {"Min", "--bands Min: 'Min' is not a number (a percentile 0..100, min or max)"},
        {"5,101", "--bands 5,101: the percentile 101 lies outside 0..100"},
        {"-1", "--bands -1: the percentile -1 lies outside 0..100"},
        {"100.0000001", "--bands 100.0000001: the percentile 100.0000001 lies outside 0..100"},
        {"1e999", "--bands 1e999: '1e999' is not a number (a percentile 0..100, min or max)"},
        {"5,50,5", "--bands 5,50,5: '5' repeats p5: each percentile is given once"},
        {"50,50.0", "--bands 50,50.0: '50.0' repeats p50: each percentile is given once"},
        {"min,0", "--bands min,0: '0' repeats min: each percentile is given once"},
        {"100,max", "--bands 100,max: 'max' repeats p100: each percentile is given once"},
        {hundredAndOne, "percentiles"},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<BandLevel> levels;
        std::string error;
        EXPECT_FALSE(ParseBandLevels(c.text, levels, error)) << c.text;
        // This row is recognised by its text and its error field is not compared: the phrase is
        // searched for in the message, and a failure prints only the first 200 characters of it.
        if (c.text == hundredAndOne) {
            EXPECT_NE(error.find(": more than 100 percentiles"), std::string::npos) << error.substr(0, 200);
        } else {
            EXPECT_EQ(error, c.error) << c.text;
        }
    }
}

}  // namespace
