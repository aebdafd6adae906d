// Printing one whole page: 98 strips of two 944-byte passes, to /dev/null (the program's
// own cost and the system calls) and to a file (what printing to a file costs).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/printer_port.h"
#include "printing/page_target.h"
#include "printing/print_command.h"
#include "printing/printer_output.h"
#include "printing/printer_page.h"

namespace {

// The program's page with a frame and a diagonal, so the passes carry ink.
void SetUpPage() {
    InitPageState();
    SetPageResolution(2);
    SetPaperFormat(1);
    AllocatePage();
    ClearPage();
    DrawPageRectangle(1, 1, 943, 1558);
    DrawPageLine(1, 1, 943, 1558);
}

void BM_PrintPageToDevNull(benchmark::State& state) {
    SetUpPage();
    OpenPrinterPort("/dev/null");
    for (auto _ : state) PrintPage();
    state.SetBytesProcessed(state.iterations() * 186894);
    ClosePrinterPort();
    InitPageState();
}
BENCHMARK(BM_PrintPageToDevNull);

void BM_PrintPageToAFile(benchmark::State& state) {
    SetUpPage();
    char path[] = "/tmp/ethnosim-print-bench-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    close(file);
    OpenPrinterPort(path);
    for (auto _ : state) {
        PrintPage();
        state.PauseTiming();
        // The port appends; start every page on an empty file.
        if (truncate(path, 0) != 0) state.SkipWithError("cannot empty the file");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * 186894);
    ClosePrinterPort();
    std::remove(path);
    InitPageState();
}
BENCHMARK(BM_PrintPageToAFile);

// What F8 does to the page and the printer: the legend panel (its font loaded, its
// names and samples drawn), then the page sent to a file.
void BM_PrintWithLegendToAFile(benchmark::State& state) {
    SetUpPage();
    InitPageFont();
    char path[] = "/tmp/ethnosim-print-bench-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    close(file);
    OpenPrinterPort(path);
    for (auto _ : state) {
        DrawPageLegendPanel();
        PrintPage();
        state.PauseTiming();
        if (truncate(path, 0) != 0) state.SkipWithError("cannot empty the file");
        state.ResumeTiming();
    }
    ClosePrinterPort();
    std::remove(path);
    InitPageState();
}
BENCHMARK(BM_PrintWithLegendToAFile);

}  // namespace
