/*
 * Draws a chain of walker positions inside a box by stretch moves, and turns payoffs into the
 * log-densities that drive it. RunEnsembleChain scatters the walkers round the start point, then
 * calls MoveHalf twice a step; positions and densities are updated in place, so the second half
 * proposes from where the first has just gone. Random numbers are looked up by seed and place, not
 * taken from a running generator. PayoffLogDensity supplies a density, and PosteriorDesign cuts
 * the end of a chain into runs.
 */
#include "batch/ensemble_chain.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "batch/split_mix.h"

namespace {

// The log of density 0. A walker standing on it takes the first proposal of finite density it
// gets.
constexpr double NoDensity = -std::numeric_limits<double>::infinity();

// FROM may be larger than TO, so the edges are sorted before they are compared.
double Lower(const SweepAxis& axis) { return std::min(axis.from, axis.to); }
double Upper(const SweepAxis& axis) { return std::max(axis.from, axis.to); }

// Both edges belong to the box. The test is negated so that a NaN coordinate, which fails every
// comparison, counts as outside.
bool InBox(const std::vector<SweepAxis>& entries, const double* point) {
    for (size_t e = 0; e < entries.size(); ++e) {
        if (!(point[e] >= Lower(entries[e]) && point[e] <= Upper(entries[e]))) return false;
    }
    return true;
}

// A value past an edge of [low, high] mirrored back in at that edge (within the box for
// a ball smaller than it), then held inside.
double ReflectedInto(double value, double low, double high) {
    // In a box of 0 to 10, 10.004 becomes 9.996 and -0.003 becomes 0.003.
    if (value > high) value = high - (value - high);
    if (value < low) value = low + (low - value);
    return std::clamp(value, low, high);
}

// The places of the numbers of step s, walker w: the partner's, z's, the acceptance's.
uint64_t StepPlace(uint64_t ballNumbers, uint64_t step, uint32_t walkers, uint32_t walker) {
    // With 16 walkers and 2 entries the ball uses places 1 to 32, so in step 0 walker 0 has 33 to
    // 35 and walker 1 has 36 to 38; step 1 begins at 81. The ranges must not overlap, or walkers
    // would share draws.
    return ballNumbers + 3 * (step * walkers + walker) + 1;
}

// One half's move: its walkers propose from the other half's positions, the proposals in
// the box are evaluated together, and each is taken or not.
struct HalfMove {
    std::vector<double> proposals;    // of the half's walkers, in order
    std::vector<double> inBox;        // those inside the box, packed
    std::vector<double> densities;    // theirs
    std::vector<size_t> inBoxWalker;  // whose each one is
    std::vector<double> logFactor;    // (d - 1) log z of each walker of the half
    std::vector<double> logU;         // log u of its acceptance
};

// The room only lends its buffers from call to call; no value in it is carried over.
void MoveHalf(const BatchLogDensity& logDensity, const std::vector<SweepAxis>& entries, uint64_t seed,
              uint64_t ballNumbers, uint64_t step, uint32_t walkers, uint32_t half, std::vector<double>& positions,
              std::vector<double>& densities, std::vector<uint8_t>& moved, HalfMove& room, uint64_t& evaluations) {
    const size_t d = entries.size();
    const uint32_t halfSize = walkers / 2;
    const uint32_t first = half * halfSize, others = (1 - half) * halfSize;
    room.proposals.assign(halfSize * d, 0);
    room.logFactor.assign(halfSize, 0);
    room.logU.assign(halfSize, 0);
    room.inBox.clear();
    room.inBoxWalker.clear();
    for (uint32_t i = 0; i < halfSize; ++i) {
        const uint32_t k = first + i;
        const uint64_t place = StepPlace(ballNumbers, step, walkers, k);
        // The partner is from the half that stands still during this call, so all proposals can be
        // made before any is taken.
        const uint32_t j = others + static_cast<uint32_t>(BelowBound(SplitMixOutput(seed, place), halfSize));
        // z = ((a - 1) u + 1)^2 / a has the density 1 / sqrt(z) on [1/a, a], normalised.
        const double u = UnitFraction(SplitMixOutput(seed, place + 1));
        // u = 0 gives z = 0.5, u = 0.5 gives 1.125, and u near 1 gives nearly 2.
        const double root = (StretchScale - 1) * u + 1;
        const double z = root * root / StretchScale;
        room.logFactor[i] = (static_cast<double>(d) - 1) * std::log(z);
        room.logU[i] = std::log(UnitFraction(SplitMixOutput(seed, place + 2)));
        double* proposal = &room.proposals[i * d];
        // Y = X_j + z (X_k - X_j)
        for (size_t e = 0; e < d; ++e) {
            const double xj = positions[j * d + e];
            proposal[e] = xj + z * (positions[k * d + e] - xj);
        }
        // The walker stays put with its moved flag unchanged. Its three places are spent all the
        // same, so no other draw shifts.
        if (!InBox(entries, proposal)) continue;
        room.inBox.insert(room.inBox.end(), proposal, proposal + d);
        room.inBoxWalker.push_back(i);
    }
    room.densities.assign(room.inBoxWalker.size(), NoDensity);
    // Called even when no proposal is inside, so logDensity must accept an empty batch.
    logDensity(room.inBox, room.densities);
    evaluations += room.inBoxWalker.size();
    for (size_t p = 0; p < room.inBoxWalker.size(); ++p) {
        const size_t i = room.inBoxWalker[p];
        const size_t k = first + i;
        const double proposed = std::isnan(room.densities[p]) ? NoDensity : room.densities[p];
        // log u < (d - 1) log z + log p(Y) - log p(X): NaN (both of density 0) is refused.
        if (!(room.logU[i] < room.logFactor[i] + proposed - densities[k])) continue;
        // Position and density must change together, as the walker's next test subtracts
        // densities[k].
        std::copy_n(&room.proposals[i * d], d, &positions[k * d]);
        densities[k] = proposed;
        moved[k] = 1;
    }
}

}  // namespace

uint32_t DefaultWalkers(size_t entries) {
    const size_t wanted = std::max<size_t>(16, 2 * entries + 2);
    // 3 entries want 16 and get 16; 8 entries want 18 and get 32.
    return static_cast<uint32_t>((wanted + 15) / 16 * 16);
}

Chain RunEnsembleChain(const BatchLogDensity& logDensity, const std::vector<SweepAxis>& entries,
                       std::span<const double> start, const ChainSettings& settings, const ChainWatch& watch) {
    const size_t d = entries.size();
    assert(start.size() == d && "RunEnsembleChain takes one start value an entry");
    Chain chain;
    chain.entries = entries;
    chain.walkers = settings.walkers == 0 ? DefaultWalkers(d) : settings.walkers;
    assert(chain.walkers >= 4 && chain.walkers % 2 == 0 && "the walkers are an even number, 4 or more");
    const uint32_t walkers = chain.walkers;
    const uint64_t ballNumbers = static_cast<uint64_t>(walkers) * d;

    std::vector<double> positions(walkers * d);
    for (uint32_t w = 0; w < walkers; ++w) {
        for (size_t e = 0; e < d; ++e) {
            const double low = Lower(entries[e]), high = Upper(entries[e]);
            // For 0.003 to 0.009 the half-width is 6e-6. A start on the upper edge with u = 0.75
            // lands on 0.009003 and is mirrored to 0.008997.
            const double centre = std::clamp(start[e], low, high);
            const double u = UnitFraction(SplitMixOutput(settings.seed, w * d + e + 1));
            const double value = centre + StartBallFraction * (high - low) * (2 * u - 1);
            positions[w * d + e] = ReflectedInto(value, low, high);
        }
    }
    std::vector<double> densities(walkers, NoDensity);
    logDensity(positions, densities);
    chain.evaluations = walkers;
    for (double& density : densities) {
        // A NaN left here would make every later acceptance test false and hold the walker at its
        // start for good.
        if (std::isnan(density)) density = NoDensity;
    }

    chain.values.reserve(settings.steps * walkers * d);
    chain.logDensity.reserve(settings.steps * walkers);
    chain.accepted.reserve(settings.steps * walkers);
    HalfMove room;
    std::vector<uint8_t> moved(walkers);
    for (uint64_t step = 0; step < settings.steps; ++step) {
        // One flag a walker serves both halves, so it is cleared once a step, not once a half.
        std::fill(moved.begin(), moved.end(), 0);
        for (uint32_t half = 0; half < 2; ++half) {
            MoveHalf(logDensity, entries, settings.seed, ballNumbers, step, walkers, half, positions, densities, moved,
                     room, chain.evaluations);
            // The first step reports 0 steps made after its first half and 1 after its second.
            if (watch && !watch({step + half, settings.steps, chain.evaluations})) {
                chain.stopped = true;
                return chain;
            }
        }
        // Appended only after both halves, so the arrays and chain.steps agree. A walker that did
        // not move repeats its position, which gives that point its due weight.
        chain.values.insert(chain.values.end(), positions.begin(), positions.end());
        chain.logDensity.insert(chain.logDensity.end(), densities.begin(), densities.end());
        chain.accepted.insert(chain.accepted.end(), moved.begin(), moved.end());
        chain.steps = step + 1;
    }
    return chain;
}

size_t WeightedObservationCount(const PayoffData& data) {
    const Observations& observed = data.observations;
    size_t n = 0;
    for (size_t row = 0; row < observed.times.size(); ++row) {
        for (size_t column = 0; column < observed.columns.size(); ++column) {
            // A blank observation is held as NaN and does not count, nor does a column of weight
            // 0.
            n += data.weights[column] > 0 && !std::isnan(ObservedValue(observed, row, column));
        }
    }
    return n;
}

// The sigma at which GaussianLogLikelihood peaks for this payoff: 8 over 50 values gives 0.4. n
// must be above 0.
double MaximumLikelihoodSigma(double payoff, size_t n) { return std::sqrt(payoff / static_cast<double>(n)); }

double GaussianLogLikelihood(double payoff, double sigma, size_t n) {
    if (!std::isfinite(payoff)) return NoDensity;
    // A payoff of 8 with sigma 0.4 and n = 50 gives -25 + 45.8 = 20.8. sigma must be above 0.
    return -payoff / (2 * sigma * sigma) - static_cast<double>(n) * std::log(sigma);
}

BatchLogDensity PayoffLogDensity(PayoffPoints& payoffs, double sigma) {
    const size_t n = WeightedObservationCount(payoffs.Data());
    // The payoffs are held by reference and must outlive the returned function. Its output span
    // first receives the payoffs, then each is replaced by its log-likelihood.
    return [&payoffs, sigma, n](std::span<const double> points, std::span<double> logDensities) {
        payoffs.Evaluate(points, logDensities);
        for (double& value : logDensities) value = GaussianLogLikelihood(value, sigma, n);
    };
}

RunDesign PosteriorDesign(const Chain& chain, uint64_t samples) {
    const size_t d = chain.entries.size();
    // With 3 steps of 16 walkers, 48 positions are held; 20 samples skip the first 28 and keep the
    // last 4 walkers of the second step and all 16 of the third.
    const uint64_t held = chain.steps * chain.walkers;
    RunDesign design;
    design.kind = DesignKind::Points;
    design.axes = chain.entries;
    design.runs = std::min(samples, held);
    // The last design.runs positions, which end the values: the last step's walkers, in order, last.
    const size_t firstValue = (held - design.runs) * d;
    design.points.assign(chain.values.begin() + static_cast<std::ptrdiff_t>(firstValue), chain.values.end());
    return design;
}
