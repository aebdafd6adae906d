// The bands of a batch made in blocks of time: the same bytes whatever the blocks hold
// (one row, a few, or the whole run) and whatever the number of workers, the last step's
// row (of no multiple of every) and a block's end that falls on it included.
#include "batch/run_bands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/band_levels.h"
#include "batch/csv_output.h"
#include "batch/csv_request.h"
#include "batch/run_design.h"
#include "constants/constant_sweep.h"
#include "constants/model_location.h"
#include "constants/model_reader.h"
#include "model/model_data.h"
#include "test_support.h"

namespace {

// The bands of a sample of 9 runs of the bundled model, every 37th step (4000 steps leave
// a last one after the 108th multiple), as WriteBandRows writes them with this room and
// these workers.
std::string BandsOf(const ScratchDirectory& scratch, size_t valuesBudgetBytes, uint32_t jobs) {
    CsvExport request;
    request.every = 37;
    request.jobs = jobs;
    std::string error;
    EXPECT_TRUE(ParseBandLevels("min,5,62.5,max", request.bands, error)) << error;
    std::vector<SweepAxis> ranges(2);
    EXPECT_TRUE(ParseSampleAxis("KPii[1]=0.5:1.5", ranges[0], error)) << error;
    EXPECT_TRUE(ParseSampleAxis("Nn=0:0.003", ranges[1], error)) << error;
    const RunDesign design = SampleDesign(ranges, 9, 11, false);
    Model model;
    model.Constants = ReadModel(ModelLocationOf(scratch.path + "/New_Mod.cf"), ModelConstants{}, {},
                                [](const std::string&) {})
                          .constants;
    const std::string path = scratch.path + "/bands.csv";
    uint64_t runsMade = 0;
    const int status = WriteCsvTo(path, "", [&](CsvOutput& output) {
        return WriteBandRows(request, design, model, output, runsMade, valuesBudgetBytes);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(runsMade, 9u);
    return scratch.Read("bands.csv");
}

TEST(RunBandsTest, TheBytesAreTheSameForAnyBlocksAndAnyWorkers) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf"));
    const size_t rowBytes = 9 * 16 * sizeof(double);  // the runs' curve values at one row
    const std::string whole = BandsOf(scratch, BandValuesBudgetBytes, 1);
    // t = 0, the 108 multiples of 37 and the last step.
    ASSERT_EQ(std::count(whole.begin(), whole.end(), '\n'), 1 + 1 + 108 + 1);
    EXPECT_EQ(whole.substr(0, whole.find(',', 20)), "t,P1_min,P1_p5,P1_p62.5");
    struct Case {
        size_t valuesBudgetBytes;
        uint32_t jobs;
    };
    // clang-format off
    const Case cases[] = {
        {0, 1}, {rowBytes, 3}, {3 * rowBytes, 2}, {108 * rowBytes, 4}, {BandValuesBudgetBytes, 9}, {BandValuesBudgetBytes, 16},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_TRUE(BandsOf(scratch, c.valuesBudgetBytes, c.jobs) == whole)
            << "room " << c.valuesBudgetBytes << ", jobs " << c.jobs;
    }
}

}  // namespace
