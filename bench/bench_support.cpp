/*
 * Makes what the benchmarks start from: a filled model, a printer page with or without a headless
 * screen, a temporary file and common settings. The models are computed from the ethnos count
 * alone, with no random source, so timings from separate runs compare the same work. The screen
 * set-up ends in the page set-up, so both give the same page.
 */
#include "bench_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "model/model_data.h"
#include "platform/display/display.h"
#include "platform/framebuffer/surface.h"
#include "printing/page_target.h"
#include "printing/printer_page.h"
#include "toolkit/raster_font.h"

Model BusyModel(int m) {
    Model model;
    ModelConstants& Constants = model.Constants;
    Constants.m = static_cast<uint8_t>(m);
    double value = 0.0003;
    // Steps by 1.37 and falls back to 0.0003 once past 0.004, a cycle of nine values: 0.000411,
    // 0.000563, up to about 0.00372, then 0.0003. The one sequence runs on through vectors and
    // matrices, so reordering either list changes the constants after it.
    auto next = [&value] { return value = value * 1.37 > 0.004 ? 0.0003 : value * 1.37; };
    for (EthnosVector* v : {&Constants.KPii, &Constants.KPm,  &Constants.KPsp, &Constants.KPsm, &Constants.KPo,
                            &Constants.KPe,  &Constants.KPp,  &Constants.KPl,  &Constants.KPc,  &Constants.KSii,
                            &Constants.KMii, &Constants.KMo,  &Constants.KMl,  &Constants.KOm,  &Constants.KOt1,
                            &Constants.KOt2, &Constants.KOc1, &Constants.KOc2, &Constants.KLo,  &Constants.KLc}) {
        for (int e = 1; e <= m; ++e) (*v)[e] = next();
    }
    for (EthnosMatrix* k : {&Constants.KPw, &Constants.KPt, &Constants.KSw, &Constants.KMt, &Constants.KMc,
                            &Constants.KMw, &Constants.KOwop, &Constants.KOwom, &Constants.KCc}) {
        for (int r = 1; r <= m; ++r)
            for (int c = 1; c <= m; ++c) (*k)[r][c] = next();
    }
    for (int e = 1; e <= m; ++e) {
        // Ethnoses 1 and 2 start as in the two-ethnos model, the others between them.
        auto between = [e](double first, double second) {
            // For InitP, ethnos 3 gets 0.1 + 0.1 * 1 / 7, about 0.114, and ethnos 8 about 0.186,
            // so none reaches ethnos 1's 0.2.
            return e == 1 ? first : e == 2 ? second : second + (first - second) * (e - 2) / 7;
        };
        // Replaces the values drawn above, so this must stay after the vector loop.
        Constants.KPii[e] = Constants.KSii[e] = Constants.KMii[e] = 1;
        Constants.P0[e] = 0.05;
        Constants.O0[e] = 3;
        Constants.O1[e] = 2;
        Constants.InitP[e] = between(0.2, 0.1);
        Constants.InitS[e] = between(2, 1.5);
        Constants.InitM[e] = between(8, 6);
        Constants.InitO[e] = between(1, 0.8);
        Constants.InitT[e] = between(0.5, 0.3);
        Constants.InitC[e] = between(0.5, 0.3);
        Constants.InitL[e] = 10;
        Constants.dP[e] = 1;
    }
    return model;
}

Model TwoEthnosModel() { return BusyModel(2); }

void SetUpBenchPage(PrinterPage& page) {
    page = PrinterPage{};
    SetUpProgramPage(page);
}

void SetUpHeadlessScreenAndPage(PrinterPage& page) {
    std::string error;
    InitDisplay(DisplayKind::Headless, error);
    ResetSurface();
    SetUpBenchPage(page);
}

TemporaryFile::TemporaryFile() {
    // A writable array, since mkstemp puts the chosen name over the X's.
    char name[] = "/tmp/ethnosim-bench-XXXXXX";
    const int file = mkstemp(name);
    // The path stays empty on failure, which the destructor and Empty() test for.
    if (file < 0) return;
    close(file);
    path = name;
}

TemporaryFile::~TemporaryFile() {
    if (!path.empty()) std::remove(path.c_str());
}

bool TemporaryFile::Empty() const { return !path.empty() && truncate(path.c_str(), 0) == 0; }

// One core goes first because a benchmark may keep its rate to work out the speed-up of all cores.
void OneCoreThenAll(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("one_core_or_all")->Arg(1)->Arg(0)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
}
