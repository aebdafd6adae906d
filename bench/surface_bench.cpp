// The screen primitives at the sizes the program uses them: whole-screen fills (every
// window and the grey background) and many short lines (every step of a run).
#include <benchmark/benchmark.h>

#include "platform/framebuffer/surface.h"

namespace {

void BM_FillWholeScreen(benchmark::State& state) {
    ResetSurface();
    SetFillColour(7);
    for (auto _ : state) {
        FillBar(0, 0, ScreenWidth - 1, ScreenHeight - 1);
        benchmark::DoNotOptimize(ScreenPixels());
    }
}
BENCHMARK(BM_FillWholeScreen);

void BM_TenThousandLines(benchmark::State& state) {
    ResetSurface();
    SetViewport(20, 40, 620, 410, true);
    SetLineStyle(state.range(0) == 0 ? LineStyle::Solid : LineStyle::Dotted,
                 state.range(1) == 0 ? LineThickness::Thin : LineThickness::Thick);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            const int x = (i * 7) % 600, y = (i * 13) % 370;
            SetColour(static_cast<uint8_t>(i & 15));
            DrawLine(x, y, (x + 37) % 640, (y + 91) % 400);
        }
        benchmark::DoNotOptimize(ScreenPixels());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandLines)->Args({0, 0})->Args({1, 0})->Args({0, 1});

// The segments of a whole plot: 4000 steps of eight curves, each segment from the step
// before to this one, a pixel or two long, as the result plot draws them.
void BM_PlotSegmentsOfARun(benchmark::State& state) {
    ResetSurface();
    SetViewport(22, 60, 622, 430, true);
    SetLineStyle(LineStyle::Solid, LineThickness::Thin);
    constexpr int Steps = 4000, Curves = 8;
    for (auto _ : state) {
        int last[Curves] = {};
        for (int step = 1; step <= Steps; ++step) {
            const int x1 = (step - 1) * 600 / Steps, x2 = step * 600 / Steps;
            for (int v = 0; v < Curves; ++v) {
                // Slow waves of different heights: mostly flat runs, some steeper stretches.
                const int y = 350 - ((step * (v + 1) / 7) % (60 * (v + 1))) / 2;
                SetColour(static_cast<uint8_t>(15 - v));
                DrawLine(x1, last[v], x2, y);
                last[v] = y;
            }
        }
        benchmark::DoNotOptimize(ScreenPixels());
    }
    state.SetItemsProcessed(state.iterations() * Steps * Curves);
}
BENCHMARK(BM_PlotSegmentsOfARun);

}  // namespace
