// Printing one whole page: 98 strips of two 944-byte passes, to /dev/null (the program's
// own cost and the system calls) and to a file (what printing to a file costs).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench_support.h"
#include "commands/print_command.h"
#include "platform/printer/printer_port.h"
#include "printing/page_target.h"
#include "printing/printer_output.h"
#include "printing/printer_page.h"

namespace {

// The program's page with a frame and a diagonal, so the passes carry ink.
void SetUpPage(PrinterPage& page) {
    SetUpBenchPage(page);
    DrawPageRectangle(page, 1, 1, 943, 1558);
    DrawPageLine(page, 1, 1, 943, 1558);
}

void BM_PrintPageToDevNull(benchmark::State& state) {
    PrinterPage page;
    SetUpPage(page);
    OpenPrinterPort("/dev/null");
    for (auto _ : state) PrintPage(page, DefaultPrinterDialect);
    state.SetBytesProcessed(state.iterations() * 186894);
    ClosePrinterPort();
}
BENCHMARK(BM_PrintPageToDevNull);

// The page sent to a file; with the legend, what F8 does to the page and the printer:
// the legend panel (its font loaded, its names and samples drawn), then the page.
void PrintToAFile(benchmark::State& state, bool withLegend) {
    PrinterPage page;
    SetUpPage(page);
    PageFontState pageFont;
    const TemporaryFile file;
    if (file.path.empty()) {
        state.SkipWithError("no temporary file");
        return;
    }
    OpenPrinterPort(file.path);
    for (auto _ : state) {
        if (withLegend) DrawPageLegendPanel(page, pageFont);
        PrintPage(page, DefaultPrinterDialect);
        state.PauseTiming();
        // The port appends; start every page on an empty file.
        if (!file.Empty()) state.SkipWithError("cannot empty the file");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * 186894);
    ClosePrinterPort();
}
BENCHMARK_CAPTURE(PrintToAFile, PageToAFile, false);
BENCHMARK_CAPTURE(PrintToAFile, PrintWithLegendToAFile, true);

}  // namespace
