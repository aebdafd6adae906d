// The outputs of --sobol: their names read or refused, and each statistic over the rows
// of a run, a row where the column has no value left out.
#include "batch/sobol_outputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(SobolOutputsTest, NamesAreReadOrRefused) {
    struct Case {
        const char* text;
        SobolStatistic statistic;
        int column, ethnos;
        const char* error;  // nullptr: read
    };
    // clang-format off
    const Case cases[] = {
        {"end(P1)", SobolStatistic::End, 0, 1, nullptr},
        {"max(L8)", SobolStatistic::Max, 6, 8, nullptr},
        {"argmax(I2)", SobolStatistic::ArgMax, 7, 2, nullptr},
        {"mean(O2)", SobolStatistic::Mean, 3, 2, nullptr},
        {"foo(P1)", {}, 0, 0, "--sobol foo(P1): the output is end(X), max(X), argmax(X) or mean(X)"},
        {"P1", {}, 0, 0, "--sobol P1: the output is end(X)"},
        {"End(P1)", {}, 0, 0, "--sobol End(P1): the output is"},
        {"end(X9)", {}, 0, 0, "--sobol end(X9): X names no column: P S M O T C L or I and an ethnos 1..8"},
        {"end(P9)", {}, 0, 0, "--sobol end(P9): X names no column"},
        {"end(P0)", {}, 0, 0, "X names no column"},
        {"end(P1", {}, 0, 0, "X names no column"},
        {"end(P1))", {}, 0, 0, "X names no column"},
        {"end()", {}, 0, 0, "X names no column"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SobolOutput output;
        std::string error;
        const bool read = ParseSobolOutput(c.text, output, error);
        ASSERT_EQ(read, c.error == nullptr) << c.text << ": " << error;
        if (!read) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
            continue;
        }
        EXPECT_EQ(output.statistic, c.statistic) << c.text;
        EXPECT_EQ(output.column, c.column) << c.text;
        EXPECT_EQ(output.ethnos, c.ethnos) << c.text;
        EXPECT_EQ(output.name, c.text);
    }
    std::vector<SobolOutput> outputs(1);
    std::string error;
    ASSERT_TRUE(ParseSobolOutput("end(P3)", outputs[0], error));
    EXPECT_TRUE(CheckSobolOutputs(outputs, 3, error));
    EXPECT_FALSE(CheckSobolOutputs(outputs, 2, error));
    EXPECT_EQ(error, "--sobol end(P3): the column lies beyond the m = 2 in force");
}

// Rows of (t, P of ethnos 2, reference n0) through the tallies of each statistic of P2
// and I2; I2 = (P + S + M) / n0 has no value where n0 is 0.
TEST(SobolOutputsTest, EachStatisticOverTheRowsThatHaveAValue) {
    std::vector<SobolOutput> outputs(8);
    const char* names[] = {"end(P2)", "max(P2)", "argmax(P2)", "mean(P2)",
                           "end(I2)", "max(I2)", "argmax(I2)", "mean(I2)"};
    std::string error;
    for (size_t k = 0; k < outputs.size(); ++k) ASSERT_TRUE(ParseSobolOutput(names[k], outputs[k], error));
    struct Row {
        double t, p, n0;
    };
    // The largest P comes twice: argmax is the first; the last row has no I.
    const Row rows[] = {{0, 1, 1}, {1, 4, 2}, {2, 2, 1}, {3, 4, 4}, {4, 3, 0}};
    Model model;
    std::vector<SobolTally> tallies(outputs.size());
    for (const Row& row : rows) {
        model.State.t = row.t;
        StateTable(model.State, 1)[2] = row.p;
        model.Constants.n0 = row.n0;
        TallySobolRow(outputs, model, tallies.data());
    }
    // I2 of the rows with a value: 1, 2, 2, 1
    const double expected[] = {3, 4, 1, 14.0 / 5, 1, 2, 1, 6.0 / 4};
    for (size_t k = 0; k < outputs.size(); ++k) {
        EXPECT_EQ(SobolOutputValue(outputs[k], tallies[k]), expected[k]) << names[k];
    }
    const SobolTally none;
    EXPECT_TRUE(std::isnan(SobolOutputValue(outputs[0], none))) << "no row, no value";
}

}  // namespace
