#include "bench_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "model/model_data.h"
#include "printing/printer_page.h"

void UseTwoEthnosModel() {
    ResetModelData();
    Constants.m = 2;
    double value = 0.0003;
    auto next = [&value] { return value = value * 1.37 > 0.004 ? 0.0003 : value * 1.37; };
    for (EthnosVector* v :
         {&Constants.KPii, &Constants.KPm, &Constants.KPsp, &Constants.KPsm, &Constants.KPo, &Constants.KPe,
          &Constants.KPp, &Constants.KPl, &Constants.KPc, &Constants.KSii, &Constants.KMii, &Constants.KMo,
          &Constants.KMl, &Constants.KOm, &Constants.KOt1, &Constants.KOt2, &Constants.KOc1, &Constants.KOc2,
          &Constants.KLo, &Constants.KLc}) {
        for (int e = 1; e <= 2; ++e) (*v)[e] = next();
    }
    for (EthnosMatrix* k : {&Constants.KPw, &Constants.KPt, &Constants.KSw, &Constants.KMt, &Constants.KMc,
                            &Constants.KMw, &Constants.KOwop, &Constants.KOwom, &Constants.KCc}) {
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c) (*k)[r][c] = next();
    }
    Constants.KPii = Constants.KSii = Constants.KMii = {{1, 1}};
    Constants.P0 = {{0.05, 0.05}};
    Constants.O0 = {{3, 3}};
    Constants.O1 = {{2, 2}};
    Constants.InitP = {{0.2, 0.1}};
    Constants.InitS = {{2, 1.5}};
    Constants.InitM = {{8, 6}};
    Constants.InitO = {{1, 0.8}};
    Constants.InitT = {{0.5, 0.3}};
    Constants.InitC = {{0.5, 0.3}};
    Constants.InitL = {{10, 10}};
    Constants.dP = {{1, 1}};
}

void SetUpProgramPage() {
    InitPageState();
    SetPageResolution(2);
    SetPaperFormat(1);
    AllocatePage();
    ClearPage();
}

TemporaryFile::TemporaryFile() {
    char name[] = "/tmp/ethnosim-bench-XXXXXX";
    const int file = mkstemp(name);
    if (file < 0) return;
    close(file);
    path = name;
}

TemporaryFile::~TemporaryFile() {
    if (!path.empty()) std::remove(path.c_str());
}

bool TemporaryFile::Empty() const { return !path.empty() && truncate(path.c_str(), 0) == 0; }
