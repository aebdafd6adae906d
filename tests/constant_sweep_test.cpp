// --sweep KEY[E]=FROM:TO:N: the entry a sweep names, its values from FROM to TO with both
// ends exact, and the grid of several sweeps, the first varying slowest.
#include "constants/constant_sweep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "constants/constant_sweep_internal.h"
#include "model/model_data.h"

namespace {

// Each row goes through ParseSweepAxis: a row with a name must be accepted and give that name, row
// and column, and a row with nullptr must be refused with the given message. A vector key without
// brackets means entry 1, so KPii=0:1:3 is named KPii[1], while a matrix key has no such default
// and must give both numbers. An entry too large for an int, such as 99999999999, is still refused
// with its digits as typed.
TEST(ConstantSweepTest, EntryIsCheckedAgainstTheKindOfTheKey) {
    struct Case {
        const char* text;
        const char* name;  // nullptr: refused
        // A vector entry has its ethnos in row and 0 in column; a single number has 0 in both.
        // Refused rows leave these unchecked.
        int row, column;
        const char* message;  // a part of the refusal
    };
    // clang-format off
    const Case cases[] = {
        {"KPii=0:1:3", "KPii[1]", 1, 0, ""},
        {"P[8]=-.5:2e1:0003", "P[8]", 8, 0, ""},
        {"KPw[2,1]=0:0.02:3", "KPw[2,1]", 2, 1, ""},
        {"Nn=0:1:1", "Nn", 0, 0, ""},
        {"Nn=0:1e308:3", "Nn", 0, 0, ""},  // 0, 5e307, 1e308
        {"KPx=0:1:3", nullptr, 0, 0, "no constant 'KPx'"},
        {"kpii=0:1:3", nullptr, 0, 0, "no constant 'kpii' (keys are written as in New_Mod.cf, letter case "
                                      "included); did you mean KPii?"},
        {"KOwpo[1,2]=0:1:3", nullptr, 0, 0, "no constant 'KOwpo' (keys are written as in New_Mod.cf, letter case "
                                            "included); did you mean KOwop?"},
        {"dp=0:1:3", nullptr, 0, 0, "did you mean dP?"},
        {"KPii[9]=0:1:3", nullptr, 0, 0, "entry 9 is out of 1..8"},
        {"KPii[0]=0:1:3", nullptr, 0, 0, "entry 0 is out of 1..8"},
        {"KPw[1,99999999999]=0:1:3", nullptr, 0, 0, "entry 99999999999 is out of 1..8"},
        {"KPii[1,2]=0:1:3", nullptr, 0, 0, "KPii is a vector"},
        {"KPw=0:1:3", nullptr, 0, 0, "KPw is a matrix: its entry is [R,C]"},
        {"KPw[1]=0:1:3", nullptr, 0, 0, "KPw is a matrix"},
        {"KPw[1,2,3]=0:1:3", nullptr, 0, 0, "[R,C]"},
        {"KPii[]=0:1:3", nullptr, 0, 0, "[E]"},
        {"KPii[1]x=0:1:3", nullptr, 0, 0, "[E]"},
        {"n0[1]=0:1:3", nullptr, 0, 0, "n0 is a single number"},
        {"m=1:3:3", nullptr, 0, 0, "m cannot be swept"},
        {"KPii=x:1:3", nullptr, 0, 0, "FROM 'x' is not a number"},
        {"KPii=0:1,5:3", nullptr, 0, 0, "TO '1,5' is not a number"},
        {"KPii=0:1:0", nullptr, 0, 0, "N '0' is not a whole number from 1 to 1000000"},
        {"KPii=0:1:1000001", nullptr, 0, 0, "N '1000001'"},
        {"KPii=0:1:-3", nullptr, 0, 0, "N '-3'"},
        {"KPii=0:1", nullptr, 0, 0, "FROM:TO:N"},
        {"KPii=0:1:2:3", nullptr, 0, 0, "FROM:TO:N"},
        {"KPii", nullptr, 0, 0, "KEY[E]=FROM:TO:N"},
        {"KPii=-1e308:1e308:3", nullptr, 0, 0, "too far apart"},
        {"KPii=0:1e308:4", nullptr, 0, 0, "too far apart"},  // (TO - FROM) 2 overflows before / 3
    };
    // clang-format on
    // A key far from every key gets no guess.
    for (const char* text : {"Foo=0:1:3", "x=0:1:3", "KPiiiii=0:1:3"}) {
        SweepAxis axis;
        std::string error;
        EXPECT_FALSE(ParseSweepAxis(text, axis, error)) << text;
        EXPECT_NE(error.find("no constant"), std::string::npos) << error;
        // Being refused is not enough here: a suggestion must also be absent, even for KPiiiii,
        // which begins with the real key KPii.
        EXPECT_EQ(error.find("did you mean"), std::string::npos) << error;
    }
    for (const Case& c : cases) {
        SweepAxis axis;
        std::string error;
        const bool parsed = ParseSweepAxis(c.text, axis, error);
        EXPECT_EQ(parsed, c.name != nullptr) << c.text << ": " << error;
        if (parsed) {
            EXPECT_EQ(axis.name, c.name) << c.text;
            EXPECT_EQ(axis.row, c.row) << c.text;
            EXPECT_EQ(axis.column, c.column) << c.text;
        } else {
            // rfind with position 0 matches only at the very start, so the refusal has to open
            // with the option as the user typed it.
            EXPECT_EQ(error.rfind(std::string("--sweep ") + c.text, 0), 0u) << error;
            EXPECT_NE(error.find(c.message), std::string::npos) << c.text << ": " << error;
        }
    }
}

// Each text is read twice, alone by ParseSweptEntry and as a full option by ParseSweepAxis, and
// the two must agree on acceptance, on the reason for a refusal and on the constant named.
TEST(ConstantSweepTest, EntryAloneIsReadAsInASweepAndNamesItsConstant) {
    for (const char* text :
         {"KPii", "P[8]", "KPw[2,1]", "Nn", "KPx", "kpii", "KPii[9]", "KPw[1]", "n0[1]", "m", "KPii[1]x"}) {
        SweepAxis entry, axis;
        std::string entryError, axisError;
        const bool read = ParseSweptEntry(text, entry, entryError);
        // FROM, TO and N are valid here, so a refusal can only come from the entry. The single
        // value 5 is what the last check reads back.
        const std::string option = std::string(text) + "=5:5:1";
        ASSERT_EQ(read, ParseSweepAxis(option, axis, axisError)) << text;
        // The sweep's message begins with "--sweep ", the option and ": ". For m the option
        // m=5:5:1 has 7 characters, so 8 + 7 + 2 = 17 are cut off before the comparison.
        if (!read) {
            // The reason --sweep gives, without the option it names.
            EXPECT_EQ(entryError, axisError.substr(std::string("--sweep ").size() + option.size() + 2)) << text;
            continue;
        }
        EXPECT_EQ(entry.name, axis.name);
        EXPECT_TRUE(SameSweepEntry(entry, axis)) << text;
        // The entry is the one the sweep sets.
        ModelConstants swept;
        std::vector<double> values;
        // Run 0 of this one-value axis writes 5 through the sweep's own entry; reading it back
        // through the entry parsed alone shows that both reach the same number.
        SetSweepRun({axis}, 0, swept, values);
        EXPECT_EQ(SweptEntry(swept, entry), 5.0) << text;
    }
}

// Doubles are compared exactly, so the order of the arithmetic matters: FROM + (TO - FROM) * i /
// (N - 1), multiplied before it is divided.
TEST(ConstantSweepTest, ValuesRunEvenlyFromFromToToWithBothEndsExact) {
    SweepAxis axis;
    std::string error;
    ASSERT_TRUE(ParseSweepAxis("KPii=0.1:0.3:3", axis, error)) << error;
    EXPECT_EQ(SweepValue(axis, 0), 0.1);
    EXPECT_EQ(SweepValue(axis, 1), 0.1 + (0.3 - 0.1) * 1 / 2);
    EXPECT_EQ(SweepValue(axis, 2), 0.3);
    // The last value is TO itself, not the formula's: 0 + (0.7 - 0) 3 / 3 is 0.6999999999999998.
    ASSERT_TRUE(ParseSweepAxis("KPii=0:0.7:4", axis, error)) << error;
    ASSERT_NE(0.0 + (0.7 - 0.0) * 3 / 3, 0.7) << "the case tells TO from the formula's last value";
    EXPECT_EQ(SweepValue(axis, 2), 0.0 + (0.7 - 0.0) * 2 / 3);
    EXPECT_EQ(SweepValue(axis, 3), 0.7);
    // TO may lie below FROM: the span is -4 over 4 steps, so index 3 gives 2 + -4 * 3 / 4 = -1.
    ASSERT_TRUE(ParseSweepAxis("KPii=2:-2:5", axis, error)) << error;
    const double falling[] = {2, 1, 0, -1, -2};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(SweepValue(axis, i), falling[i]) << i;
    // With one value N - 1 is 0 and there is no step to divide by; the value is FROM. The ends
    // differ so that taking TO would show.
    ASSERT_TRUE(ParseSweepAxis("KPii=7:9:1", axis, error)) << error;
    EXPECT_EQ(SweepValue(axis, 0), 7);
}

// The run number is split like digits, the last sweep turning fastest. With 2, 3 and 1 values, run
// 4 is 1 * 3 + 1: the second value of KPii[2] and the second of KPw[2,1], thus 2 and 20.
TEST(ConstantSweepTest, GridVariesTheFirstSweepSlowestAndChecksEntriesAgainstM) {
    std::vector<SweepAxis> axes(3);
    std::string error;
    ASSERT_TRUE(ParseSweepAxis("KPii[2]=1:2:2", axes[0], error)) << error;
    ASSERT_TRUE(ParseSweepAxis("KPw[2,1]=10:30:3", axes[1], error)) << error;
    ASSERT_TRUE(ParseSweepAxis("n0=5:5:1", axes[2], error)) << error;
    EXPECT_EQ(SweepRunCount(axes), 6u);
    // Without sweeps the product of the counts is empty, which leaves one run rather than none.
    EXPECT_EQ(SweepRunCount({}), 1u);
    // The same constants serve all six runs, so every run has to write each swept entry anew over
    // the one before.
    ModelConstants Constants;
    const double expected[6][2] = {{1, 10}, {1, 20}, {1, 30}, {2, 10}, {2, 20}, {2, 30}};
    for (uint64_t run = 0; run < 6; ++run) {
        std::vector<double> values;
        SetSweepRun(axes, run, Constants, values);
        EXPECT_EQ(values, (std::vector<double>{expected[run][0], expected[run][1], 5})) << run;
        EXPECT_EQ(Constants.KPii[2], expected[run][0]) << run;
        EXPECT_EQ(Constants.KPw[2][1], expected[run][1]) << run;
        EXPECT_EQ(Constants.n0, 5) << run;
    }
    // Neighbours keep their initial 0. KPw[1][2] is the mirror of the swept KPw[2][1], so a swap
    // of row and column would show here.
    EXPECT_EQ(Constants.KPii[1], 0);
    EXPECT_EQ(Constants.KPw[1][2], 0);

    EXPECT_TRUE(CheckSweepEntries(axes, Constants, error)) << error;
    // With m = 1 both KPii[2] and KPw[2,1] fall outside; the message names the first of them in
    // the order of the sweeps.
    Constants.m = 1;
    EXPECT_FALSE(CheckSweepEntries(axes, Constants, error));
    EXPECT_EQ(error, "--sweep KPii[2]=1:2:2: the entry lies beyond the m = 1 in force");
}

}  // namespace
