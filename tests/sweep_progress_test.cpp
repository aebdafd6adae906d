// The progress line of a sweep: runs done, the rate, and the time left at that rate.
#include "batch/sweep_progress.h"

#include <gtest/gtest.h>

#include "batch/sweep_progress_internal.h"

namespace {

TEST(SweepProgressTest, LineGivesTheRateAndTheTimeLeft) {
    struct Case {
        uint64_t done, runs;
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, 10, 1.5, "0 of 10 runs"},
        {5, 10, 2.5, "5 of 10 runs, 2.0 runs/s, 3 s left"},
        {100, 1000, 10, "100 of 1000 runs, 10.0 runs/s, 1 min 30 s left"},
        {1, 10000, 2, "1 of 10000 runs, 0.5 runs/s, 5 h 33 min left"},
        {7, 7, 3, "7 of 7 runs, 2.3 runs/s, 0 s left"},
    };
    for (const Case& c : cases) EXPECT_EQ(SweepProgressText(c.done, c.runs, c.seconds), c.text) << c.text;
}

}  // namespace
