// The numbers of a run's rows written in their shortest form: the CSV's own writer
// beside std::to_chars, which writes the same bytes. The numbers are those of one run of
// the busy two-ethnos model (t and every variable after every step, about 60,000), so
// both write what a --csv run writes. Before it is timed, each benchmark checks that the
// two give the same bytes for every number, and fails when they do not.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string>
#include <vector>

#include "bench_support.h"
#include "simulation/run_history.h"
#include "text/shortest_number.h"

namespace {

std::vector<double> RowNumbers() {
    Model model = TwoEthnosModel();
    const RunHistory history = RecordWholeRun(model, 1200, 1);
    std::vector<double> numbers = history.Times;
    numbers.insert(numbers.end(), history.Values.begin(), history.Values.end());
    return numbers;
}

// Every number written one after the other into `text`, each ended by a comma.
using NumberWriter = char* (*)(char* at, double value);

char* WriteWithToChars(char* at, double value) { return std::to_chars(at, at + CsvNumberRoom, value).ptr; }

size_t WriteAll(const std::vector<double>& numbers, NumberWriter write, std::string& text) {
    char* at = text.data();
    for (const double value : numbers) {
        at = write(at, value);
        *at++ = ',';
    }
    return static_cast<size_t>(at - text.data());
}

void TimeWriter(benchmark::State& state, NumberWriter write) {
    const std::vector<double> numbers = RowNumbers();
    std::string text(numbers.size() * (CsvNumberRoom + 1), '\0');
    std::string yardstick = text;
    const size_t length = WriteAll(numbers, write, text);
    const size_t expected = WriteAll(numbers, WriteWithToChars, yardstick);
    if (text.compare(0, length, yardstick, 0, expected) != 0) {
        state.SkipWithError("the shortest number writer and std::to_chars write different bytes");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(WriteAll(numbers, write, text));
        benchmark::ClobberMemory();
    }
    state.counters["numbers"] = static_cast<double>(numbers.size());
}

void BM_ShortestNumbersOfARun(benchmark::State& state) { TimeWriter(state, WriteShortestNumber); }
void BM_ToCharsNumbersOfARun(benchmark::State& state) { TimeWriter(state, WriteWithToChars); }

}  // namespace

BENCHMARK(BM_ShortestNumbersOfARun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToCharsNumbersOfARun)->Unit(benchmark::kMillisecond);
