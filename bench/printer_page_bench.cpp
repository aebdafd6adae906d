// The printer page's drawing costs: lines with the three pen widths the program uses, and
// the clearing that starts every plot.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "printing/printer_page.h"

namespace {

// 64 long lines fanned across the page, as the frame and the grid lines cross it.
void BM_DrawPageLineAcrossThePage(benchmark::State& state) {
    PrinterPage page;
    SetUpBenchPage(page);
    SetPagePenWidth(page, static_cast<uint8_t>(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) {
            DrawPageLine(page, 1, static_cast<int16_t>(1 + 24 * i), 943, static_cast<int16_t>(1558 - 24 * i));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_DrawPageLineAcrossThePage)->Arg(0)->Arg(1)->Arg(2);

// 1000 short segments, as a curve grows by one step at a time.
void BM_DrawPageLineCurveSegments(benchmark::State& state) {
    PrinterPage page;
    SetUpBenchPage(page);
    SetPagePenWidth(page, static_cast<uint8_t>(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const int16_t x = static_cast<int16_t>(10 + i * 9 / 10);
            const int16_t y = static_cast<int16_t>(800 + (i % 7) * 3);
            DrawPageLine(page, x, y, static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 3));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DrawPageLineCurveSegments)->Arg(0)->Arg(1)->Arg(2);

void BM_ClearPage(benchmark::State& state) {
    PrinterPage page;
    SetUpBenchPage(page);
    for (auto _ : state) {
        ClearPage(page);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 7 * PageBlockBytes);
}
BENCHMARK(BM_ClearPage);

}  // namespace
