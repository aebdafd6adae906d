#include "simulation/csv_export.h"

#include <cstdio>
#include <string>

#include "constants/model_reading.h"
#include "platform/console/console.h"
#include "simulation/csv_output.h"
#include "simulation/csv_rows.h"
#include "simulation/csv_sweep.h"

namespace {

// Settings and swept entries are checked against the constants as the file left them,
// and the sweep's vector width against the processor.
bool ConstantsFit(const ModelReading& reading, const CsvExport& request) {
    for (const std::string& report : reading.settingReports) ConsoleWriteErrorLine("ethnosim: " + report);
    if (!reading.settingReports.empty()) return false;
    std::string error;
    if (!CheckSweepEntries(request.sweeps, reading.constants, error)) {
        ConsoleWriteErrorLine("ethnosim: " + error);
        return false;
    }
    // A vector width the processor does not offer is said before any output is made.
    if (!request.sweeps.empty() && !CheckSweepLanes(error)) {
        ConsoleWriteErrorLine("ethnosim: " + error);
        return false;
    }
    return true;
}

}  // namespace

int RunCsvExport(const CsvExport& request) {
    SetConsoleBatchMode(true);
    // A single run's rows are formatted on the processors there are; the threads start
    // while the model is read.
    RowThreads rowThreads;
    if (request.sweeps.empty()) StartRowThreads(rowThreads, AvailableCores(), request.every);
    const ModelReading reading = ReadModel(ModelConstants{}, request.settings, ShowReportOnConsole);
    if (!ConstantsFit(reading, request)) return 1;
    Model model;
    model.Constants = reading.constants;
    CsvOutput output = OpenCsvOutput(request.path);

    CsvText text;
    std::vector<std::string> leadingColumns;
    if (!request.sweeps.empty()) leadingColumns.push_back("run");
    for (const SweepAxis& axis : request.sweeps) leadingColumns.push_back(axis.name);
    AppendCsvHeader(text, leadingColumns, EthnosInUse(model.Constants));
    if (!request.sweeps.empty()) {
        WriteCsvOutput(output, text.room.data(), text.size);
        const int status = RunCsvSweep(request, model, output);
        CloseCsvOutput(output);
        return status;
    }
    const RunEnd end = WriteRunRows(text, model, request.timeScale, request.every, output, rowThreads);
    CloseCsvOutput(output);
    if (end.overflowed) {
        std::fprintf(stderr, "%s\n", OverflowText(end.overflowTime).c_str());
        return 1;
    }
    return 0;
}
