// Printing one whole page into a page file: the PDF and PNG encodings alone (into
// /dev/null), and a whole print into a new file (temporary file, sync, move to its name).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "platform/pictures/pdf_output.h"
#include "platform/pictures/png_output.h"
#include "printing/page_file.h"
#include "printing/printer_page.h"

namespace {

// The program's page with a frame, a diagonal and a grid of dotted lines, so that the
// image carries ink in every strip.
void SetUpPage(PrinterPage& page) {
    SetUpBenchPage(page);
    DrawPageRectangle(page, 1, 1, 943, 1558);
    DrawPageLine(page, 1, 1, 943, 1558);
    for (int16_t y = 50; y < 1559; y += 50)
        for (int16_t x = 1; x < 944; x += 3) PutPagePixel(page, x, y, 1);
}

void RowOfPage(const void* page, int y, unsigned char* packed) {
    CopyPageRow(*static_cast<const PrinterPage*>(page), y, packed);
}

void BM_EncodePagePdf(benchmark::State& state) {
    PrinterPage page;
    SetUpPage(page);
    std::FILE* sink = std::fopen("/dev/null", "wb");
    std::string error;
    for (auto _ : state) {
        if (!WriteOneBitPdf(sink, PageWidth(page), PageHeight(page), HorizontalDpi(page), VerticalDpi(page), RowOfPage,
                            &page, error)) {
            state.SkipWithError(error.c_str());
        }
    }
    std::fclose(sink);
}
BENCHMARK(BM_EncodePagePdf)->Unit(benchmark::kMillisecond);

void BM_EncodePagePng(benchmark::State& state) {
    PrinterPage page;
    SetUpPage(page);
    const OneBitPicture picture = {PageWidth(page), PageHeight(page), &page, RowOfPage};
    std::FILE* sink = std::fopen("/dev/null", "wb");
    std::string error;
    for (auto _ : state) {
        if (!WriteOneBitPngTo(sink, picture, error)) state.SkipWithError(error.c_str());
    }
    std::fclose(sink);
}
BENCHMARK(BM_EncodePagePng)->Unit(benchmark::kMillisecond);

// Arg 0: plot.pdf, 1: plot.png. Each print makes a new file; it is removed untimed.
void BM_PrintIntoAPageFile(benchmark::State& state) {
    PrinterPage page;
    SetUpPage(page);
    char pattern[] = "/tmp/ethnosim-page-file-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string directory = pattern;
    const std::string series = directory + (state.range(0) == 0 ? "/plot.pdf" : "/plot.png");
    std::string written, error;
    for (auto _ : state) {
        if (!WritePageFile(page, series, written, error)) state.SkipWithError(error.c_str());
        state.PauseTiming();
        state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(written));
        std::filesystem::remove(written);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(directory);
}
BENCHMARK(BM_PrintIntoAPageFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
