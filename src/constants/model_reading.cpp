/*
 * Reads the constants file over the caller's start values and then applies the settings, through
 * one routine shared by the reading that opens the file itself and the one that reports on the
 * console.
 */
#include "constants/model_reading.h"

#include "platform/console/console.h"

ModelReading ReadModelText(const ModelConstants& start, TextFile& file, const std::vector<ConstantSetting>& settings,
                           const ReportSink& fileReports) {
    ModelReading reading;
    reading.constants = start;
    reading.fileReportCount = ReadConstantsText(reading.constants, file, fileReports);
    // Applied last, so that a setting wins over the file's value.
    reading.settingReports = ApplyConstantSettings(reading.constants, settings);
    return reading;
}

ModelReading ReadModel(const ModelConstants& start, const std::vector<ConstantSetting>& settings,
                       const ReportSink& fileReports) {
    TextFile file = OpenTextFile(ConstantsFileName);
    ModelReading reading = ReadModelText(start, file, settings, fileReports);
    CloseTextFile(file);
    return reading;
}

ModelReading ReadModelOnConsole(const ModelConstants& start, TextFile& file,
                                const std::vector<ConstantSetting>& settings) {
    ModelReading reading = ReadModelText(start, file, settings, ShowReportOnConsole);
    // The file's reports already went out through the sink during the reading; these were only
    // collected.
    for (const std::string& report : reading.settingReports) ShowReportOnConsole(report);
    if (reading.fileReportCount > 0 || !reading.settingReports.empty()) ConsoleAwaitKeyPress();
    return reading;
}

void ShowReportOnConsole(const std::string& report) { ConsoleWriteLine(report); }
