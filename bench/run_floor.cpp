#include "run_floor.h"

#include <algorithm>
#include <chrono>

#include "simulation/lane_run.h"

namespace {

// Counted from the rate code, per ethnos a of a stage (EvaluateEthnosRates):
// the terms of a alone, 98: the shared products 21 (kpo 3, kmo 4, kot1 2, kot2 2, koc1 1,
// koc2 2, kpl kpc kml 3, klo klc 2, the P0 and O1 gates 2), RateP 28, RateS 7, RateM 10,
// RateO 14, RateT 4, RateC 11, RateL 3;
constexpr double OwnTermOperations = 98;
// the sums over every i (CrossTermsOf): gains 4, kptIn 2;
constexpr double EveryEthnosOperations = 6;
// over i != a: ccIn 2, ccOut 2;
constexpr double OtherEthnosOperations = 4;
// over i != a in contact: fromS fromM 2, kpw 2, ksw kmw 2, kswKmw 2, won 10, lost 10.
constexpr double ContactOperations = 28;
constexpr double ContactShare = 1.0 / 3;  // sin(t pi / 5) > 0.5 a third of the time
// The step (TakeRk4Step), per variable of an ethnos: three increments (k h, k / divisor,
// + the start) 9, the end (k4 h, the weighted sum 5, / 6, + the start) 8, the real test 2.
constexpr double StepValueOperations = 19;
constexpr int Stages = 4;

constexpr int Chains = 6;             // of multiplies and of adds each: latency (3) x pipes (2), in 14 of 16 registers
constexpr int ChainRounds = 1 << 16;  // rounds of every chain in one measurement
constexpr double ChainFactor = 1.0000001;  // so that the products stay real over the rounds
constexpr double ChainAddend = 1e-9;

template <int W>
struct Chain {
    typedef double Vector __attribute__((vector_size(W * 8)));
};

// Chains multiplies and Chains adds a round, each chain waiting on itself alone; the
// operations done (lanes counted).
template <int W>
[[gnu::always_inline]] inline double RunChains(volatile double& seed) {
    using Vector = typename Chain<W>::Vector;
    Vector products[Chains], sums[Chains];
    for (int c = 0; c < Chains; ++c) {
        products[c] = Vector{} + (seed + c);
        sums[c] = Vector{} + (seed - c);
    }
    const Vector factor = Vector{} + ChainFactor * seed, addend = Vector{} + ChainAddend * seed;
    for (int round = 0; round < ChainRounds; ++round) {
        for (int c = 0; c < Chains; ++c) {
            products[c] = products[c] * factor;
            sums[c] = sums[c] + addend;
        }
    }
    double kept = 0;
    for (int c = 0; c < Chains; ++c) kept += products[c][0] + sums[c][W - 1];
    seed = kept * 0;
    return 2.0 * Chains * ChainRounds * W;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
[[gnu::target("avx512f")]] double ChainsAvx512(volatile double& seed) { return RunChains<8>(seed); }
[[gnu::target("avx2")]] double ChainsAvx2(volatile double& seed) { return RunChains<4>(seed); }
double ChainsSse2(volatile double& seed) { return RunChains<2>(seed); }
#pragma GCC diagnostic pop

double MeasurePeak() {
    double (*chains)(volatile double&) = ChainsSse2;
    if (LaneKindOffered(LaneKind::Avx2)) chains = ChainsAvx2;
    if (LaneKindOffered(LaneKind::Avx512)) chains = ChainsAvx512;
    volatile double seed = 1;
    double best = 0;
    // The fastest of many short measurements: the peak, not the machine's other work.
    for (int measurement = 0; measurement < 200; ++measurement) {
        const auto start = std::chrono::steady_clock::now();
        const double operations = chains(seed);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::max(best, operations / seconds);
    }
    return best;
}

}  // namespace

double StepOperations(int m) {
    const double perEthnos = OwnTermOperations + EveryEthnosOperations * m +
                             (OtherEthnosOperations + ContactShare * ContactOperations) * (m - 1);
    return Stages * m * perEthnos + StepValueOperations * VariableCount * m;
}

double PeakOperationsPerSecond() {
    static const double peak = MeasurePeak();
    return peak;
}

double RunFloorSeconds(int m, int steps) { return steps * StepOperations(m) / PeakOperationsPerSecond(); }
