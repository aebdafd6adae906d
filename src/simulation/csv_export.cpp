#include "simulation/csv_export.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "constants/constants_reader.h"
#include "model/model_data.h"
#include "platform/console/console.h"
#include "simulation/csv_output.h"
#include "simulation/csv_rows.h"
#include "simulation/csv_sweep.h"

namespace {

// Settings and swept entries are checked against the constants as the file left them.
bool ConstantsFit(const CsvExport& request) {
    const std::vector<std::string> reports = ApplyConstantSettings(request.settings);
    for (const std::string& report : reports) std::fprintf(stderr, "ethnosim: %s\n", report.c_str());
    if (!reports.empty()) return false;
    std::string error;
    if (!CheckSweepEntries(request.sweeps, error)) {
        std::fprintf(stderr, "ethnosim: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int RunCsvExport(const CsvExport& request) {
    SetConsoleBatchMode(true);
    ReadConstantsFile();
    if (!ConstantsFit(request)) return 1;
    CsvOutput output = OpenCsvOutput(request.path);
    const int m = EthnosInUse();

    CsvText text;
    std::vector<std::string> leadingColumns;
    if (!request.sweeps.empty()) leadingColumns.push_back("run");
    for (const SweepAxis& axis : request.sweeps) leadingColumns.push_back(axis.name);
    AppendCsvHeader(text, leadingColumns, m);
    if (!request.sweeps.empty()) {
        WriteCsvOutput(output, text.room.data(), text.size);
        SweepRuns sweep;
        sweep.axes = request.sweeps;
        sweep.timeScale = request.timeScale;
        sweep.every = request.every;
        sweep.jobs = request.jobs != 0 ? request.jobs : std::min(AvailableCores(), MaxSweepJobs);
        const int status = RunCsvSweep(sweep, output);
        CloseCsvOutput(output);
        return status;
    }
    const RunEnd end = AppendRunRows(text, request.timeScale, request.every, "", &output);
    WriteCsvOutput(output, text.room.data(), text.size);
    CloseCsvOutput(output);
    if (end.overflowed) {
        std::fprintf(stderr, "Overflow at t = %s\n", ShortestText(end.overflowTime).c_str());
        return 1;
    }
    return 0;
}
