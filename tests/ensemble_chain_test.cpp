// The ensemble's chain: its draws follow a density known in closed form, only points of
// the box are evaluated, a half's proposals in one batch; on observations of the bundled
// model the same chain for any threads, and the moved entries' true values inside the
// 95 % intervals.
#include "batch/ensemble_chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "batch/chain_summary.h"
#include "test_support.h"

namespace {

double MeanOf(const std::vector<double>& values) {
    double sum = 0;
    for (const double value : values) sum += value;
    return sum / static_cast<double>(values.size());
}

double CovarianceOf(const std::vector<double>& a, const std::vector<double>& b) {
    const double ma = MeanOf(a), mb = MeanOf(b);
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += (a[i] - ma) * (b[i] - mb);
    return sum / static_cast<double>(a.size());
}

TEST(EnsembleChainTest, DrawsFollowAKnownDensityWithinTheBox) {
    struct Case {
        const char* name;
        std::vector<std::string> box;
        // The log-density of (x, y); the moments of the draws that it gives in the box.
        double (*logDensity)(double x, double y);
        double mean[2], sd[2], correlation;
    };
    // clang-format off
    const Case cases[] = {
        // A Gaussian of means 1 and -2, sds 0.5 and 2, correlation 0.8, far from the box's edges.
        {"correlated Gaussian", {"KPm[1]=-9:11", "KPo[1]=-30:26"},
         [](double x, double y) {
             const double u = (x - 1) / 0.5, v = (y + 2) / 2, r = 0.8;
             return -(u * u - 2 * r * u * v + v * v) / (2 * (1 - r * r));
         },
         {1, -2}, {0.5, 2}, 0.8},
        // A flat density: the box's uniform prior alone, mean at the middle, sd width / sqrt(12).
        {"flat in the box", {"KPm[1]=0:1", "KPo[1]=2:5"}, [](double, double) { return 0.0; },
         {0.5, 3.5}, {1 / std::sqrt(12.0), 3 / std::sqrt(12.0)}, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::vector<SweepAxis> box = SampleAxesOf(c.box);
        uint64_t calls = 0;
        bool outside = false, tooMany = false;
        const uint32_t walkers = 32;
        const BatchLogDensity density = [&](std::span<const double> points, std::span<double> out) {
            // The start's batch holds every walker; a step's, one half's proposals at most.
            tooMany |= calls > 0 && out.size() > walkers / 2;
            ++calls;
            for (size_t i = 0; i < out.size(); ++i) {
                const double x = points[2 * i], y = points[2 * i + 1];
                outside |= x < box[0].from || x > box[0].to || y < box[1].from || y > box[1].to;
                out[i] = c.logDensity(x, y);
            }
        };
        const double start[] = {c.mean[0], c.mean[1]};
        const Chain chain = RunEnsembleChain(density, box, start, {6000, walkers, 7});
        ASSERT_EQ(chain.steps, 6000u) << c.name;
        EXPECT_FALSE(outside) << c.name;
        EXPECT_FALSE(tooMany) << c.name;
        EXPECT_EQ(calls, 1 + 2 * chain.steps) << c.name;
        const std::vector<double> x = EntryDraws(chain, 0, 1000), y = EntryDraws(chain, 1, 1000);
        const std::vector<double>* draws[] = {&x, &y};
        for (int e = 0; e < 2; ++e) {
            EXPECT_NEAR(MeanOf(*draws[e]), c.mean[e], 0.05 * c.sd[e]) << c.name << " entry " << e;
            EXPECT_NEAR(std::sqrt(CovarianceOf(*draws[e], *draws[e])), c.sd[e], 0.04 * c.sd[e])
                << c.name << " entry " << e;
        }
        EXPECT_NEAR(CovarianceOf(x, y) / std::sqrt(CovarianceOf(x, x) * CovarianceOf(y, y)), c.correlation, 0.03)
            << c.name;
    }
}

TEST(EnsembleChainTest, StopsWhenTheWatchSaysSoKeepingTheWholeSteps) {
    const std::vector<SweepAxis> box = SampleAxesOf({"KPm[1]=0:1", "KPo[1]=0:1"});
    const BatchLogDensity flat = [](std::span<const double>, std::span<double> out) {
        for (double& value : out) value = 0;
    };
    const double start[] = {0.5, 0.5};
    uint64_t halves = 0;
    // Stopped in the middle of step 4 (the ninth half-step): steps 1..3 are kept.
    const Chain chain = RunEnsembleChain(flat, box, start, {100, 16, 1},
                                         [&](const ChainProgress&) { return ++halves < 8; });
    EXPECT_TRUE(chain.stopped);
    EXPECT_EQ(chain.steps, 3u);
    EXPECT_EQ(chain.values.size(), 3u * 16 * 2);
    EXPECT_EQ(chain.logDensity.size(), 3u * 16);
}

// The bundled observations up to t = 400 (their first 10 rows), for runs a third as long.
// They were made with KPm[1] and KPo[1] up by 20 % from the model's 0.005 and 0.0035,
// with a 3 % noise.
constexpr uint16_t ObservedSpan = 400;
constexpr double TrueKPm1 = 0.006, TrueKPo1 = 0.0042;

PayoffData BundledObservations(const Model& model) {
    const std::string text = SourceFile("data/examples/observations.csv");
    size_t end = 0;
    for (int line = 0; line < 11; ++line) end = text.find('\n', end) + 1;
    Observations observations;
    std::string error;
    EXPECT_TRUE(ReadObservationsText(text.substr(0, end), EthnosInUse(model.Constants), ObservedSpan, observations,
                                     error))
        << error;
    PayoffData data;
    EXPECT_TRUE(MakePayoffData(observations, {}, data, error)) << error;
    return data;
}

struct BundledFit {
    Model base = ModelOfSourceFile("data/New_Mod.cf");
    PayoffData data = BundledObservations(base);
    std::vector<SweepAxis> box = SampleAxesOf({"KPm[1]=0.003:0.009", "KPo[1]=0.002:0.006"});
    std::vector<double> start = {TrueKPm1, TrueKPo1};

    // The chain from the true point, sigma the likelihood's best there.
    Chain ChainOf(uint32_t jobs, const ChainSettings& settings) {
        PayoffPoints payoffs(base, data, box, {ObservedSpan, jobs, WidestLaneKind()});
        std::vector<double> startPayoff(1);
        payoffs.Evaluate(start, startPayoff);
        const double sigma = MaximumLikelihoodSigma(startPayoff[0], WeightedObservationCount(data));
        const Chain chain = RunEnsembleChain(PayoffLogDensity(payoffs, sigma), box, start, settings);
        EXPECT_EQ(chain.evaluations + 1, payoffs.Evaluations());
        return chain;
    }
};

TEST(EnsembleChainTest, OnObservationsTheSameChainForAnyThreads) {
    BundledFit fit;
    // 32 walkers: a half is several groups of lanes, shared among the threads.
    const Chain alone = fit.ChainOf(1, {20, 32, 3}), shared = fit.ChainOf(8, {20, 32, 3});
    EXPECT_EQ(alone.values, shared.values);
    EXPECT_EQ(alone.logDensity, shared.logDensity);
    EXPECT_EQ(alone.accepted, shared.accepted);
}

TEST(EnsembleChainTest, TheMovedEntriesTrueValuesLieInTheirIntervals) {
    BundledFit fit;
    const Chain chain = fit.ChainOf(4, {240, 16, 3});
    const ChainSummary summary = SummariseChain(chain, 120);
    const double truth[] = {TrueKPm1, TrueKPo1};
    for (size_t e = 0; e < 2; ++e) {
        const EntrySummary& entry = summary.entries[e];
        EXPECT_LT(entry.low, truth[e]) << fit.box[e].name;
        EXPECT_GT(entry.high, truth[e]) << fit.box[e].name;
        // The interval is the noise's, narrow beside the box.
        EXPECT_LT(entry.high - entry.low, 0.2 * truth[e]) << fit.box[e].name;
    }
}

TEST(EnsembleChainTest, PosteriorDesignHoldsTheLastPositions) {
    Chain chain;
    chain.entries = SampleAxesOf({"KPm[1]=0:10", "KPo[1]=0:10"});
    chain.walkers = 4;
    chain.steps = 3;
    for (int i = 0; i < 24; ++i) chain.values.push_back(i);
    const RunDesign design = PosteriorDesign(chain, 5);
    EXPECT_EQ(design.kind, DesignKind::Points);
    EXPECT_EQ(design.runs, 5u);
    // Positions 7..11 (the last walker of step 2, then step 3's walkers): values 14..23.
    EXPECT_EQ(design.points, std::vector<double>({14, 15, 16, 17, 18, 19, 20, 21, 22, 23}));
    EXPECT_EQ(PosteriorDesign(chain, 100).runs, 12u);
}

}  // namespace
