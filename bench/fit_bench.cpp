// The fit's evaluations: a batch of 8 points of 3 entries of the bundled model against
// 100 observations, on one thread, in the scalar step and in each vector unit this
// processor offers (BM_PayoffPoints8: per batch).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "batch/payoff_points.h"
#include "bench_support.h"
#include "fit_fixture.h"

namespace {

void BM_PayoffPoints8(benchmark::State& state) {
    const LaneKind kind = static_cast<LaneKind>(state.range(0));
    if (!LaneKindOffered(kind)) {
        state.SkipWithError("the processor has no such vector unit");
        return;
    }
    const FitFixture fixture = MakeFitFixture();
    PayoffPoints payoffs(fixture.model, fixture.data, fixture.entries, {StartTimeScale, 1, kind});
    std::vector<double> points, out(8);
    for (int i = 0; i < 8; ++i) {
        for (double value : fixture.start) points.push_back(value * (0.9 + 0.025 * i));
    }
    for (auto _ : state) {
        payoffs.Evaluate(points, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(LaneKindName(kind));
}
BENCHMARK(BM_PayoffPoints8)->ArgName("kind")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
