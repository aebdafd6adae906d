// The Constants window headless: from a key press (Right) to the run done again, its plot
// redrawn and the window drawn over it, for 2 and 8 ethnoses. A window with 20 Rights
// beside one with none: ./benchmark shows the difference over 20, the cost of one key.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "commands/constants_window.h"
#include "commands/program_state.h"
#include "platform/keys/key_script.h"

namespace {

// The window opened, Right pressed `rights` times on its first line (KPii[1]), closed
// with Esc, and the plot's wait answered.
void BM_ConstantsWindowRights(benchmark::State& state) {
    ProgramState program;
    SetUpHeadlessScreenAndPage(program.Page);
    const int m = static_cast<int>(state.range(0)), rights = static_cast<int>(state.range(1));
    const Model start = BusyModel(m);
    std::string keys;
    for (int i = 0; i < rights; ++i) keys.append("Right ");
    keys.append("Esc F10");
    std::string error;
    for (auto _ : state) {
        state.PauseTiming();
        program.CurrentModel = start;  // every repetition from the same value
        LoadKeyScript(keys, error);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ShowConstantsWindow(program));
    }
    if (program.LastRun.Overflowed) state.SkipWithError("the model overflowed");
}
BENCHMARK(BM_ConstantsWindowRights)
    ->ArgNames({"m", "rights"})
    ->ArgsProduct({{2, 8}, {0, 20}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
