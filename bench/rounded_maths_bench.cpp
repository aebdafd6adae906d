// The own correctly rounded exp and sin beside the maths library's, on the arguments a run
// gives them (-0.03 t and t pi / 5 for t in steps of 0.3 over 0..1200, the default span),
// and over the whole range of each, and the model's contact term, the sine above 1/2; the
// time is that of one call.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "platform/maths/rounded_exp.h"
#include "platform/maths/rounded_sin.h"

namespace {

std::vector<double> RunArguments(double factor) {
    std::vector<double> arguments;
    for (double t = 0; t <= 1200; t = t + 0.3) arguments.push_back(factor * t);
    return arguments;
}

std::vector<double> RangeArguments(double low, double high) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> uniform(low, high);
    std::vector<double> arguments(4096);
    for (double& x : arguments) x = uniform(random);
    return arguments;
}

template <double (*Function)(double)>
void TimeCalls(benchmark::State& state, const std::vector<double>& arguments) {
    for (auto _ : state) {
        for (double x : arguments) benchmark::DoNotOptimize(Function(x));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * arguments.size()));
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(arguments.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

double LibraryExp(double x) { return std::exp(x); }
// The model's contact term: the own sine above 1/2, against the library's.
double RoundedContact(double x) { return RoundedSinAbove(x, 0.5) ? 1 : 0; }
double LibraryContact(double x) { return std::sin(x) > 0.5 ? 1 : 0; }
double LibrarySin(double x) { return std::sin(x); }

const std::vector<double> ExpOfRun = RunArguments(-0.03);
const std::vector<double> SinOfRun = RunArguments(std::numbers::pi / 5);
const std::vector<double> ExpOfRange = RangeArguments(-700, 700);
const std::vector<double> SinOfRange = RangeArguments(-1e5, 1e5);

void BM_RoundedExpOfRun(benchmark::State& state) { TimeCalls<RoundedExp>(state, ExpOfRun); }
void BM_LibraryExpOfRun(benchmark::State& state) { TimeCalls<LibraryExp>(state, ExpOfRun); }
void BM_RoundedSinOfRun(benchmark::State& state) { TimeCalls<RoundedSin>(state, SinOfRun); }
void BM_LibrarySinOfRun(benchmark::State& state) { TimeCalls<LibrarySin>(state, SinOfRun); }
void BM_RoundedContactOfRun(benchmark::State& state) { TimeCalls<RoundedContact>(state, SinOfRun); }
void BM_LibraryContactOfRun(benchmark::State& state) { TimeCalls<LibraryContact>(state, SinOfRun); }
void BM_RoundedExpOfRange(benchmark::State& state) { TimeCalls<RoundedExp>(state, ExpOfRange); }
void BM_LibraryExpOfRange(benchmark::State& state) { TimeCalls<LibraryExp>(state, ExpOfRange); }
void BM_RoundedSinOfRange(benchmark::State& state) { TimeCalls<RoundedSin>(state, SinOfRange); }
void BM_LibrarySinOfRange(benchmark::State& state) { TimeCalls<LibrarySin>(state, SinOfRange); }

BENCHMARK(BM_RoundedExpOfRun);
BENCHMARK(BM_LibraryExpOfRun);
BENCHMARK(BM_RoundedSinOfRun);
BENCHMARK(BM_LibrarySinOfRun);
BENCHMARK(BM_RoundedContactOfRun);
BENCHMARK(BM_LibraryContactOfRun);
BENCHMARK(BM_RoundedExpOfRange);
BENCHMARK(BM_LibraryExpOfRange);
BENCHMARK(BM_RoundedSinOfRange);
BENCHMARK(BM_LibrarySinOfRange);

}  // namespace
