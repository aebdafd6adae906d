#pragma once
// Set-ups shared by the benchmarks.

#include <string>

#include <benchmark/benchmark.h>

#include "model/model_data.h"
#include "printing/printer_page.h"

// m ethnoses (1..8) with every constant non-zero and small, so no gate is closed for
// good and nothing overflows over the default span; the start impulses reach ethnoses
// 1 and 2 only, as the model gives them.
Model BusyModel(int m);
Model TwoEthnosModel();  // the busy model of two ethnoses
// A fresh page, then the program's page (944 x 1559 dots in seven blocks).
void SetUpBenchPage(PrinterPage& page);
// The headless display, a black screen and the page (the fonts are the program state's,
// as the page is): a program start for the benchmarks of whole commands.
void SetUpHeadlessScreenAndPage(PrinterPage& page);

// An empty file in /tmp for the length of a benchmark, removed afterwards.
struct TemporaryFile {
    TemporaryFile();
    ~TemporaryFile();
    std::string path;    // empty when no file could be made
    bool Empty() const;  // truncates the file to 0 bytes; false when that fails
};

// The settings of a benchmark of one core beside all of them: arg 1 (one worker or job)
// first, then arg 0 (one a core), each once, timed in seconds of real time. Applied with
// BENCHMARK(...)->Apply(OneCoreThenAll).
void OneCoreThenAll(benchmark::internal::Benchmark* benchmark);
