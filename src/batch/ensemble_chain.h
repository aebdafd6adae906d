#pragma once
// How sure a fit is: a chain of an ensemble of walkers drawn from the posterior of the
// free entries, by the affine-invariant stretch move. The ensemble is split into two
// halves updated in turn; walker k of one half proposes
//   Y = X_j + z (X_k - X_j),   X_j a walker of the other half drawn uniformly,
//   z from g(z) ~ 1 / sqrt(z) on [1/a, a] (a = 2): z = ((a - 1) u + 1)^2 / a,
// and takes Y with probability min(1, z^(d - 1) p(Y) / p(X_k)), d the entries. Every
// proposal of a half is evaluated in one call of the log-density (one batch of the
// lanes and threads of PayoffPoints). The prior is uniform on the box of the entries'
// FROM:TO: a proposal outside it has density 0 and is never evaluated.
//
// The random numbers are SplitMix64 outputs of the seed (split_mix.h), each fixed by its
// place: the start ball takes places 1 .. W d, then step s (from 0), walker w takes
// W d + 3 (s W + w) + 1 (the partner), + 2 (z), + 3 (the acceptance). So a seed and a
// start give the same chain for any number of threads and lanes: the log-densities are
// the same everywhere, and nothing else depends on the order the runs are made in.
//
// With observations (payoff.h), the log-density is a Gaussian likelihood with the
// payoff's weights: loglik = -payoff / (2 sigma^2) - n log(sigma) (the constant dropped;
// n the observed values of a weight above 0), -inf where a run has no value for an
// observation.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "batch/payoff_points.h"
#include "batch/run_design.h"
#include "constants/constant_sweep.h"

constexpr double StretchScale = 2;               // a of the stretch move
constexpr double StartBallFraction = 1e-3;       // the start ball's half-width, of each entry's FROM:TO
constexpr uint64_t MaxChainValues = 16'000'000;  // steps x walkers x (entries + 1) a chain may hold
constexpr uint32_t MaxChainWalkers = 100'000;

// Log-densities of a batch: logDensities[i] of the point at points[i * d ...]; -inf for 0.
using BatchLogDensity = std::function<void(std::span<const double> points, std::span<double> logDensities)>;

struct ChainSettings {
    uint64_t steps = 0;
    uint32_t walkers = 0;  // even, at least 4; 0: DefaultWalkers
    uint64_t seed = DefaultDesignSeed;
};

// How far a chain has come: on the calling thread after every half-step.
struct ChainProgress {
    uint64_t step = 0;   // steps made
    uint64_t steps = 0;  // asked for
    uint64_t evaluations = 0;
};
// False stops the chain at once; the steps made whole are kept.
using ChainWatch = std::function<bool(const ChainProgress&)>;

struct Chain {
    std::vector<SweepAxis> entries;  // the free entries and their boxes, in column order
    uint32_t walkers = 0;
    uint64_t steps = 0;              // made (the positions after each)
    std::vector<double> values;      // step s, walker w, entry e at [(s * walkers + w) * entries.size() + e]
    std::vector<double> logDensity;  // step s, walker w at [s * walkers + w]
    std::vector<uint8_t> accepted;   // step s, walker w at [s * walkers + w]: 1 where the walker moved
    uint64_t evaluations = 0;        // log-densities asked for (the start's among them)
    bool stopped = false;            // the watch stopped the chain
};

// max(16, 2 d + 2) rounded up to a multiple of 16: each half fills whole groups of 8 or 4 lanes.
uint32_t DefaultWalkers(size_t entries);
// The chain from the start point (one value an entry, moved into the box where it lies
// outside): the walkers in a ball of StartBallFraction of each FROM:TO around it, reflected
// into the box, then settings.steps steps.
Chain RunEnsembleChain(const BatchLogDensity& logDensity, const std::vector<SweepAxis>& entries,
                       std::span<const double> start, const ChainSettings& settings, const ChainWatch& watch = {});

size_t WeightedObservationCount(const PayoffData& data);  // the n of the likelihood
double MaximumLikelihoodSigma(double payoff, size_t n);   // sqrt(payoff / n)
double GaussianLogLikelihood(double payoff, double sigma, size_t n);
// The log-likelihood of the payoffs' points, evaluated in one Evaluate call a batch.
BatchLogDensity PayoffLogDensity(PayoffPoints& payoffs, double sigma);

// The last `samples` positions of the chain (at most all of them: the last step's walkers,
// then the step's before, ...), in the chain's order, as a design of explicit points over
// the chain's entries, for the bands of the posterior.
RunDesign PosteriorDesign(const Chain& chain, uint64_t samples);
