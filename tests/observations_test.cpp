// Observations (--data): the header names t and curve columns of the model's ethnoses,
// the rows come back in the order of their times with blank fields as NaN, and every
// kind of bad file is refused with the line that is wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "batch/observations.h"
#include "test_support.h"

namespace {

TEST(ObservationsTest, ReadsColumnsAndRowsInTheOrderOfTheirTimes) {
    Observations data;
    std::string error;
    // t need not come first; a blank field is a missing observation; CR LF and the last
    // line break are taken as in a design file.
    ASSERT_TRUE(ReadObservationsText("I2,t,P1\r\n0.5,600,\r\n,0,3e2\r\n1.25,1200,-.5\r\n", 2, 1200, data, error))
        << error;
    EXPECT_EQ(data.names, (std::vector<std::string>{"I2", "P1"}));
    EXPECT_EQ(data.columns, (std::vector<int>{15, 0}));  // places in CurveColumnNames(2)
    EXPECT_EQ(data.times, (std::vector<double>{0, 600, 1200}));
    EXPECT_TRUE(std::isnan(ObservedValue(data, 0, 0)));
    EXPECT_EQ(ObservedValue(data, 0, 1), 300);
    EXPECT_EQ(ObservedValue(data, 1, 0), 0.5);
    EXPECT_TRUE(std::isnan(ObservedValue(data, 1, 1)));
    EXPECT_EQ(ObservedValue(data, 2, 0), 1.25);
    EXPECT_EQ(ObservedValue(data, 2, 1), -0.5);
}

TEST(ObservationsTest, RefusesBadFilesWithTheLineThatIsWrong) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "the file is empty"},
        {"t,P1\n", "no rows of observations after the header"},
        {"\nt,P1\n", "line 1: no header"},
        {"t,Q1\n0,1\n", "line 1: column 2 'Q1': not a column of the CSV"},
        {"t,P3\n0,1\n", "line 1: column 2 'P3': the model has 2 ethnoses"},
        {"P1,S1\n1,1\n", "line 1: no t column"},
        {"t,P1,P1\n0,1,1\n", "line 1: P1 is named twice, in columns 2 and 3"},
        {"P1,t,t\n1,0,0\n", "line 1: t is named twice, in columns 2 and 3"},
        {"t,P1\n0,1\n1201,1\n", "line 3: t = 1201 is outside the run's span, 0 to 1200"},
        {"t,P1\n-1,1\n", "line 2: t = -1 is outside the run's span"},
        {"t,P1\n0,x\n", "line 2: 'x' (P1) is not a number"},
        {"t,P1\n0,inf\n", "line 2: 'inf' (P1) is not a number"},
        {"t,P1\n,1\n", "line 2: no time"},
        {"t,P1\n0,1,2\n", "line 2: 3 fields where the header names 2"},
        {"t,P1\n0,1\n\n5,1\n", "line 3: an empty row"},
        {"t,P1\n5,1\n0,1\n5,2\n", "line 4: t = 5 is the time of line 2 too"},
        {"t,P1\n0,\"1\n", "line 2: a quoted field does not end"},
    };
    for (const auto& c : cases) {
        Observations data;
        std::string error;
        EXPECT_FALSE(ReadObservationsText(c.text, 2, 1200, data, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gives: " << error;
    }
}

TEST(ObservationsTest, FileIsNamedInItsRefusalAndDigestedWhenRead) {
    const ScratchDirectory scratch;
    scratch.Write("data.csv", "t,P1\n0,1\n");
    Observations data;
    std::string error;
    ASSERT_TRUE(ReadObservationsFile(scratch.path + "/data.csv", 1, 1200, data, error)) << error;
    EXPECT_EQ(data.fileSha256, "de8f0281847907a780fbe6f62dd8c0fc4be5fd8224b825cdacb4a2467adc6feb");
    EXPECT_FALSE(ReadObservationsFile(scratch.path, 1, 1200, data, error));
    EXPECT_EQ(error.rfind("--data " + scratch.path + ": ", 0), 0u) << error;
    scratch.Write("bad.csv", "t,P2\n0,1\n");
    EXPECT_FALSE(ReadObservationsFile(scratch.path + "/bad.csv", 1, 1200, data, error));
    EXPECT_EQ(error, "--data " + scratch.path + "/bad.csv: line 1: column 2 'P2': the model has 1 ethnos") << error;
}

}  // namespace
