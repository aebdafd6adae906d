// Which rows of a run are kept: the steps whose rows a run of a given length keeps for
// each every, with and without a step that overflows, as the runs apply the policy
// (every step's row judged as it comes, the row before an overflow kept late); and the
// most rows a run can keep bounds what the longest run keeps.
#include "simulation/kept_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The steps whose rows a run keeps: step 0's, then those of steps 1..steps; a step
// numbered overflowAt (0: none) overflows and ends the run before its row.
std::vector<int> KeptSteps(int steps, uint32_t every, int overflowAt) {
    std::vector<int> kept = {0};
    for (int step = 1; step <= steps; ++step) {
        if (step == overflowAt) {
            if (RowBeforeOverflowKept(step, every)) kept.push_back(step - 1);
            break;
        }
        if (StepRowKept(step, every, step < steps)) kept.push_back(step);
    }
    return kept;
}

TEST(KeptRowsTest, FirstEveryNthAndLastRowsAndTheRowBeforeAnOverflow) {
    struct Case {
        const char* name;
        int steps;
        uint32_t every;
        int overflowAt;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {"every 3rd, the last step no multiple", 10, 3, 0, {0, 3, 6, 9, 10}},
        {"every 5th, the last step a multiple: kept once", 10, 5, 0, {0, 5, 10}},
        {"every step", 4, 1, 0, {0, 1, 2, 3, 4}},
        {"every beyond the steps: the first and the last", 10, 100, 0, {0, 10}},
        {"a run of one step", 1, 7, 0, {0, 1}},
        {"overflow after a step that was held back", 10, 3, 8, {0, 3, 6, 7}},
        {"overflow after a step that was kept", 10, 3, 7, {0, 3, 6}},
        {"overflow in the first step: the row at t = 0 alone", 10, 3, 1, {0}},
        {"overflow with every step kept", 10, 1, 3, {0, 1, 2}},
        {"overflow with every beyond the steps", 10, 100, 6, {0, 5}},
    };
    for (const Case& c : cases) EXPECT_EQ(KeptSteps(c.steps, c.every, c.overflowAt), c.kept) << c.name;
}

TEST(KeptRowsTest, TheMostRowsBoundTheLongestRun) {
    for (uint32_t every : {1u, 2u, 7u, 1000u, 4000u, 4001u, 5000u, 1000000u}) {
        const size_t kept = KeptSteps(MaxRunSteps, every, 0).size();
        EXPECT_LE(kept, KeptRowsAtMost(every)) << every;
        EXPECT_GE(kept + 1, KeptRowsAtMost(every)) << every;  // and by no more than one row
    }
}

}  // namespace
