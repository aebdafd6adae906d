// The chain's summary: R-hat and the effective sample size on sequences whose values are
// known (independent draws, an AR(1) of known autocorrelation time, walkers apart), the
// quantiles and the acceptance of the steps after the burn-in alone.
#include "batch/chain_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "batch/split_mix.h"

namespace {

// A standard normal draw from two SplitMix64 outputs (Box-Muller).
double NormalDraw(uint64_t seed, uint64_t place) {
    const double u = 1 - UnitFraction(SplitMixOutput(seed, 2 * place + 1));
    const double v = UnitFraction(SplitMixOutput(seed, 2 * place + 2));
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * M_PI * v);
}

TEST(ChainSummaryTest, RHatAndTheAutocorrelationTimeOfKnownSequences) {
    struct Case {
        const char* name;
        double phi;          // x_i = phi x_{i-1} + e_i
        double walkerShift;  // walker w's draws moved by w times this
        double tau;          // (1 + phi) / (1 - phi)
        double rHatLow, rHatHigh;
    };
    // clang-format off
    const Case cases[] = {
        {"independent draws", 0,   0, 1,  0.99, 1.01},
        {"AR(1) of phi 0.9",  0.9, 0, 19, 0.99, 1.02},
        {"walkers apart",     0,   1, -1, 1.5,  1e9},
    };
    // clang-format on
    const size_t walkers = 16, n = 5000;
    for (const Case& c : cases) {
        std::vector<double> draws(walkers * n);
        for (size_t w = 0; w < walkers; ++w) {
            // Each walker starts in its stationary law: sd 1 / sqrt(1 - phi^2).
            double x = NormalDraw(5, w * n) / std::sqrt(1 - c.phi * c.phi);
            for (size_t i = 0; i < n; ++i) {
                if (i > 0) x = c.phi * x + NormalDraw(5, w * n + i);
                draws[w * n + i] = x + c.walkerShift * static_cast<double>(w);
            }
        }
        const double rHat = SplitRHat(draws, walkers);
        EXPECT_GT(rHat, c.rHatLow) << c.name;
        EXPECT_LT(rHat, c.rHatHigh) << c.name;
        if (c.tau < 0) continue;
        const double tau = AutocorrelationTime(draws, walkers);
        EXPECT_NEAR(tau, c.tau, 0.12 * c.tau) << c.name;
    }
}

TEST(ChainSummaryTest, QuantilesAcceptanceAndSamplesOfTheStepsAfterTheBurnIn) {
    // 4 walkers, one entry, 400 steps: the first 100 far off and every move taken, then
    // the values 0..1199 in turn and one move in four taken.
    Chain chain;
    chain.entries.resize(1);
    chain.walkers = 4;
    chain.steps = 400;
    for (uint64_t s = 0; s < chain.steps; ++s) {
        for (uint32_t w = 0; w < chain.walkers; ++w) {
            const uint64_t place = (s - 100) * 4 + w;
            chain.values.push_back(s < 100 ? 1e6 : static_cast<double>((place * 7919) % 1200));
            chain.accepted.push_back(s < 100 || w == 0);
            chain.logDensity.push_back(0);
        }
    }
    const ChainSummary summary = SummariseChain(chain, 100);
    EXPECT_EQ(summary.burnIn, 100u);
    EXPECT_EQ(summary.steps, 300u);
    EXPECT_DOUBLE_EQ(summary.acceptance, 0.25);
    // numpy's linear percentiles of 0..1199: 1199 q.
    EXPECT_DOUBLE_EQ(summary.entries[0].low, 29.975);
    EXPECT_DOUBLE_EQ(summary.entries[0].median, 599.5);
    EXPECT_DOUBLE_EQ(summary.entries[0].high, 1169.025);
    EXPECT_DOUBLE_EQ(summary.entries[0].effectiveSamples, 1200 / summary.entries[0].autocorrelationTime);
    // A burn-in of every step leaves nothing to summarise.
    EXPECT_TRUE(std::isnan(SummariseChain(chain, 400).entries[0].median));
}

}  // namespace
