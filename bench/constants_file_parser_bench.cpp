// Reading a constants file of 10,000 lines: the bundled model, its comments and keys,
// over and over, as New_Mod.cf of the current folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "constants/constants_file_parser.h"
#include "constants/model_reader.h"
#include "model/model_data.h"

namespace {

constexpr int FileLines = 10000;

// The bundled model's lines repeated up to FileLines lines, with CR LF ends.
std::string LongModelText() {
    std::ifstream bundled(std::filesystem::path(ETHNOSIM_SOURCE_DIR) / "data" / "New_Mod.cf", std::ios::binary);
    std::stringstream whole;
    whole << bundled.rdbuf();
    std::vector<std::string> lines;
    std::string line;
    for (char c : whole.str()) {
        // The CR ends a line and the LF is dropped, so text after the last CR is not kept.
        if (c == '\n') continue;
        if (c != '\r') {
            line.push_back(c);
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    std::string text;
    for (size_t i = 0; i < FileLines; ++i) text += lines[i % lines.size()] + "\r\n";
    return text;
}

void BM_ReadConstantsFileOf10000Lines(benchmark::State& state) {
    char pattern[] = "/tmp/ethnosim-constants-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // The old folder is noted before the change below, as it could not be found afterwards.
    const std::filesystem::path folder = pattern, here = std::filesystem::current_path();
    const std::string text = LongModelText();
    // The unnamed stream closes at the end of this statement, so the whole text is written before
    // the first read.
    std::ofstream(folder / ConstantsFileName, std::ios::binary) << text;
    std::filesystem::current_path(folder);
    for (auto _ : state) {
        // Each pass starts from fresh constants, so none builds on the reading before it.
        const ModelReading reading = ReadModel(ModelLocation{}, ModelConstants{}, {}, ShowReportOnConsole);
        benchmark::DoNotOptimize(reading.constants.m);
    }
    // Go back first, so that the folder being removed is no longer the current one.
    std::filesystem::current_path(here);
    std::filesystem::remove_all(folder);
    // Counts the whole text for each pass, comments and CR LF ends included.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["lines"] = FileLines;
}
BENCHMARK(BM_ReadConstantsFileOf10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
