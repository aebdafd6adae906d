// The example models of data/examples: each is read without a report and runs its whole
// time span without an overflow, its ethnoses going through an ethnogenesis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end = text.find(separator); end != std::string::npos; end = text.find(separator, start)) {
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size()) parts.push_back(text.substr(start));
    return parts;
}

std::string HeaderOf(int ethnoses) {
    std::string header = "t";
    for (int k = 1; k <= ethnoses; ++k) {
        for (const char* column : {"P", "S", "M", "O", "T", "C", "L", "I"}) {
            header.append(",").append(column).append(std::to_string(k));
        }
    }
    return header;
}

TEST(ExamplesTest, FourEthnosesReadWithoutReportsAndEachOneRisesAndFalls) {
    const std::string model = SourceFile("data/examples/four-ethnoses/New_Mod.cf");
    ASSERT_FALSE(model.empty());
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", model);
    ProgramResult result = RunEthnosim(scratch.path, "--csv curves.csv");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");  // no "Line No" report, no "Overflow at t ="

    const std::vector<std::string> lines = Split(scratch.Read("curves.csv"), '\n');
    ASSERT_EQ(lines.size(), 4003u);  // the header, the row at t = 0, a row after each of 4001 steps
    EXPECT_EQ(lines[0], HeaderOf(4));
    EXPECT_NEAR(std::strtod(lines.back().c_str(), nullptr), 1200.3, 1e-6);  // the whole span and its last step
    // Each ethnos's passionarians (column 1 + 8 (k - 1)) rise from below 0.1 to a peak
    // of more than 2 and fall back to less than half of it.
    for (int k = 1; k <= 4; ++k) {
        const size_t column = 1 + 8 * static_cast<size_t>(k - 1);
        double first = 0, peak = 0, last = 0;
        for (size_t row = 1; row < lines.size(); ++row) {
            const double p = std::strtod(Split(lines[row], ',')[column].c_str(), nullptr);
            if (row == 1) first = p;
            peak = std::max(peak, p);
            last = p;
        }
        EXPECT_LT(first, 0.1) << "ethnos " << k;
        EXPECT_GT(peak, 2.0) << "ethnos " << k;
        EXPECT_LT(last, peak / 2) << "ethnos " << k;
    }
}

}  // namespace
