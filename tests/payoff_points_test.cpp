// The payoffs of a batch of points: each the payoff of its own run made alone, for any
// number of threads and any lanes, batch after batch on the same kept threads.
#include "batch/payoff_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

PayoffData BundledObservations(const Model& model) {
    Observations observations;
    std::string error;
    EXPECT_TRUE(ReadObservationsText(SourceFile("data/examples/observations.csv"), EthnosInUse(model.Constants),
                                     StartTimeScale, observations, error))
        << error;
    PayoffData data;
    EXPECT_TRUE(MakePayoffData(observations, {}, data, error)) << error;
    return data;
}

TEST(PayoffPointsTest, EachPayoffIsThatOfItsRunMadeAloneForAnyThreadsAndLanes) {
    const Model base = ModelOfSourceFile("data/New_Mod.cf");
    const PayoffData data = BundledObservations(base);
    const std::vector<SweepAxis> entries = SampleAxesOf({"KPm[1]=0:1", "KPo[1]=0:1"});
    // 13 points (groups of 8 or 4 and a short one), one of them overflowing (a huge rate).
    Model start = base;
    std::vector<double> points;
    for (int i = 0; i < 13; ++i) {
        points.push_back(SweptEntry(start.Constants, entries[0]) * (0.7 + 0.05 * i));
        points.push_back(i == 5 ? 1e200 : SweptEntry(start.Constants, entries[1]) * (1.3 - 0.04 * i));
    }
    std::vector<double> alone(13);
    for (size_t i = 0; i < alone.size(); ++i) {
        Model model = base;
        SetSweptEntry(entries[0], points[2 * i], model.Constants);
        SetSweptEntry(entries[1], points[2 * i + 1], model.Constants);
        RunEnd end;
        alone[i] = RunPayoff(data, model, StartTimeScale, end);
    }
    EXPECT_EQ(alone[5], INFINITY);
    for (const LaneKind kind : {LaneKind::Scalar, LaneKind::Portable, LaneKind::Avx2, LaneKind::Avx512}) {
        if (!LaneKindOffered(kind)) continue;
        for (const uint32_t jobs : {1u, 3u, 16u}) {
            PayoffPoints payoffs(base, data, entries, {StartTimeScale, jobs, kind});
            // Batches of one point, of a short group and of several groups, on the same threads.
            for (const size_t n : {1u, 5u, 13u, 2u}) {
                std::vector<double> got(n);
                payoffs.Evaluate(std::span(points).first(2 * n), got);
                for (size_t i = 0; i < n; ++i) {
                    ASSERT_EQ(got[i], alone[i])
                        << LaneKindName(kind) << " jobs " << jobs << " batch " << n << " point " << i;
                }
            }
            EXPECT_EQ(payoffs.Evaluations(), 1u + 5 + 13 + 2);
        }
    }
}

}  // namespace
