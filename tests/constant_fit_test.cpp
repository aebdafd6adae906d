// The fit of free entries: observations of a run with known constants are fitted back
// from a start 30 % off; the same seed gives the same fit for any threads; a watch that
// says stop keeps the best point so far; runs that overflow leave the search going.
#include "batch/constant_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "batch/csv_rows.h"
#include "test_support.h"

namespace {

PayoffData DataOfText(const std::string& text, const Model& model) {
    Observations observations;
    PayoffData data;
    std::string error;
    EXPECT_TRUE(ReadObservationsText(text, EthnosInUse(model.Constants), StartTimeScale, observations, error)) << error;
    EXPECT_TRUE(MakePayoffData(observations, {}, data, error)) << error;
    return data;
}

// Observations without noise: P1, S1, P2, S2 of a run of `model` at every 200th step,
// at the steps' own times, so that the run of the same constants matches them exactly.
std::string ObservationsOfRun(Model model) {
    std::string text = "t,P1,S1,P2,S2\n";
    std::vector<Model> models = {model};
    std::vector<RunEnd> ends(1);
    RunLaneGroup(
        LaneKind::Scalar, models, StartTimeScale, 200,
        [&](int, const Model& row) {
            if (row.State.t == 0 || row.State.t > StartTimeScale) return;  // the last step ends past the span
            const ModelState& s = row.State;
            for (const double value : {s.t, s.P[1], s.S[1], s.P[2], s.S[2]}) {
                text.append(ShortestText(value)).append(value == s.S[2] ? "\n" : ",");
            }
        },
        ends);
    return text;
}

TEST(ConstantFitTest, NoiselessObservationsAreFittedBackFromAStartThirtyPercentOff) {
    const Model truth = ModelOfSourceFile("data/New_Mod.cf");
    const PayoffData data = DataOfText(ObservationsOfRun(truth), truth);
    ASSERT_GE(data.observations.times.size(), 19u);
    const std::vector<SweepAxis> entries = SampleAxesOf({"KPm[1]=0.0025:0.01", "KPo[1]=0.00175:0.007",
                                                         "KPm[2]=0.005:0.02"});
    std::vector<double> wanted, start;
    Model base = truth;
    for (const SweepAxis& entry : entries) {
        wanted.push_back(SweptEntry(base.Constants, entry));
        start.push_back(wanted.back() * 1.3);
        SetSweptEntry(entry, start.back(), base.Constants);
    }
    PayoffPoints payoffs(base, data, entries, {StartTimeScale, 4, WidestLaneKind()});
    const FitResult fit = FitEntries(payoffs, start, {});
    EXPECT_GT(fit.startPayoff, 1);
    EXPECT_LT(fit.payoff, 1e-12);
    EXPECT_EQ(fit.start, start);
    EXPECT_LE(fit.evaluations, DefaultFitEvaluations(entries.size()));
    EXPECT_EQ(fit.evaluations, payoffs.Evaluations());
    for (size_t e = 0; e < entries.size(); ++e) {
        EXPECT_NEAR(fit.values[e], wanted[e], 1e-6 * wanted[e]) << entries[e].name;
    }
    // The history is every fall of the least payoff, the last of them the fit itself.
    ASSERT_FALSE(fit.history.empty());
    EXPECT_EQ(fit.history.front().evaluations, 1u);  // the start is evaluated first
    EXPECT_EQ(fit.history.front().payoff, fit.startPayoff);
    for (size_t i = 1; i < fit.history.size(); ++i) {
        EXPECT_LT(fit.history[i].payoff, fit.history[i - 1].payoff);
        EXPECT_GT(fit.history[i].evaluations, fit.history[i - 1].evaluations);
    }
    EXPECT_EQ(fit.history.back().payoff, fit.payoff);
    EXPECT_EQ(fit.history.back().values, fit.values);
}

TEST(ConstantFitTest, TheSameSeedGivesTheSameFitForAnyThreadsAndAnotherSeedAnotherSearch) {
    const Model base = ModelOfSourceFile("data/New_Mod.cf");
    const PayoffData data = DataOfText(SourceFile("data/examples/observations.csv"), base);
    const std::vector<SweepAxis> entries = SampleAxesOf({"KPm[1]=0.003:0.009", "KPo[1]=0.002:0.006"});
    const std::vector<double> start = {0.005, 0.0035};
    std::vector<FitResult> fits;
    for (const uint32_t jobs : {1u, 8u}) {
        PayoffPoints payoffs(base, data, entries, {StartTimeScale, jobs, WidestLaneKind()});
        fits.push_back(FitEntries(payoffs, start, {7, 150}));
    }
    EXPECT_EQ(fits[0].values, fits[1].values);
    EXPECT_EQ(fits[0].payoff, fits[1].payoff);
    EXPECT_EQ(fits[0].evaluations, fits[1].evaluations);
    ASSERT_EQ(fits[0].history.size(), fits[1].history.size());
    for (size_t i = 0; i < fits[0].history.size(); ++i) {
        EXPECT_EQ(fits[0].history[i].evaluations, fits[1].history[i].evaluations);
        EXPECT_EQ(fits[0].history[i].values, fits[1].history[i].values);
    }
    EXPECT_LE(fits[0].evaluations, 150u);
    EXPECT_LT(fits[0].payoff, fits[0].startPayoff);
    // The seed draws the box's points: another seed finds its first fall elsewhere.
    PayoffPoints payoffs(base, data, entries, {StartTimeScale, 2, WidestLaneKind()});
    const FitResult other = FitEntries(payoffs, start, {8, 150});
    ASSERT_GE(other.history.size(), 2u);
    EXPECT_NE(other.history[1].values, fits[0].history[1].values);
}

// A watch that stops the fit at an evaluation of the global stage (all its points are
// one batch), of the searches side by side (a round of 32 points) or of the last search
// (a point at a time); and a box where most runs overflow (a huge rate), whose inf
// payoffs the search steps around.
TEST(ConstantFitTest, AStopKeepsTheBestSoFarAndOverflowsLeaveTheSearchGoing) {
    const Model base = ModelOfSourceFile("data/New_Mod.cf");
    const PayoffData data = DataOfText(SourceFile("data/examples/observations.csv"), base);
    struct Case {
        const char* box;       // the second entry's, beside KPm[1]=0.003:0.009
        double start;          // its value at the start
        uint64_t most;         // evaluations; 0: the default
        uint64_t stopAt;       // 0: never
        uint64_t evaluations;  // when it stops
    };
    const Case cases[] = {
        {"KPo[1]=0.002:0.006", 0.0035, 0, 10, 40},      // in the batch of the box's 40 points: the batch ends first
        {"KPo[1]=0.002:0.006", 0.0035, 0, 57, 72},      // in the first round of the searches side by side
        {"KPo[1]=0.002:0.006", 0.0035, 200, 190, 190},  // in the last search, after 40 + 32 x 4
        {"KPw[1,2]=0:100", 0, 0, 0, 0},                 // runs overflow from about KPw[1,2] = 2 on
    };
    for (const Case& c : cases) {
        const std::vector<SweepAxis> entries = SampleAxesOf({"KPm[1]=0.003:0.009", c.box});
        const std::vector<double> start = {0.005, c.start};
        PayoffPoints payoffs(base, data, entries, {StartTimeScale, 3, WidestLaneKind()});
        uint64_t watched = 0;
        const FitResult fit = FitEntries(payoffs, start, {DefaultDesignSeed, c.most}, [&](const FitProgress& progress) {
            EXPECT_GT(progress.evaluations, watched);
            watched = progress.evaluations;
            return c.stopAt == 0 || progress.evaluations < c.stopAt;
        });
        EXPECT_EQ(watched, fit.evaluations) << c.box;
        EXPECT_EQ(fit.stopped, c.stopAt != 0) << c.box;
        if (c.evaluations != 0) {
            EXPECT_EQ(fit.evaluations, c.evaluations) << c.box;
        }
        // The fit is the best point evaluated, and its payoff is that of its run.
        Model model = base;
        for (size_t e = 0; e < entries.size(); ++e) SetSweptEntry(entries[e], fit.values[e], model.Constants);
        RunEnd end;
        EXPECT_EQ(fit.payoff, RunPayoff(data, model, StartTimeScale, end)) << c.box;
        EXPECT_TRUE(std::isfinite(fit.payoff)) << c.box;
        EXPECT_LT(fit.payoff, fit.startPayoff) << c.box;
        EXPECT_EQ(fit.history.back().values, fit.values) << c.box;
    }
}

}  // namespace
