#include "constants/model_reader.h"

#include <optional>

#include "constants/model_location.h"
#include "platform/console/console.h"
#include "platform/errors/runtime_error.h"

namespace {

void SayWhereTheConstantsFileWasLookedFor(const ModelLocation& model) {
    const std::string here = CurrentDirectory();
    const std::string folder = model.folder == "." ? "the current directory" + (here.empty() ? "" : ", " + here)
                                                   : model.folder;
    std::string line = "ethnosim: " + model.name + " is looked for in " + folder;
    const std::string bundled = BundledDataDirectory();
    if (std::optional<std::string> bundledModel = FindFile(ConstantsFileName, bundled)) {
        line += "; to start on the bundled model, copy " + *bundledModel + " into it";
    } else {
        line += "; start the program in the folder of a model (there is no bundled model in " + bundled + ")";
    }
    ConsoleWriteSystemErrorLine(line);
}

// The model's file (New_Mod.cf, or what --model names) was not found: the run-time error
// report that opening it gives, then where it was looked for and how to start on the
// bundled model, and the program ends with the report's number.
[[noreturn]] void RefuseMissingModelFile(const ModelLocation& model, const FileFailure& failure) {
    ConsoleWriteSystemErrorLine(RuntimeErrorText(failure.number, failure.place, failure.reason));
    SayWhereTheConstantsFileWasLookedFor(model);
    EndProgram(failure.number);
}

// The model's path ends in "/" ("--model data/"): it names a folder and no file in it.
// Said, naming the path as given and the file it may have meant, and the program ends (1).
// (A folder named without the "/" is opened, and refused as any file that is not a
// regular file is, with run-time error 5.)
[[noreturn]] void RefuseModelFolder(const ModelLocation& model) {
    const std::string& folder = model.folder;
    ConsoleWriteSystemErrorLine("ethnosim: " + ModelFolderRefusal(folder == "/" ? folder : folder + "/"));
    EndProgram(1);
}

}  // namespace

std::string ModelFolderRefusal(const std::string& path) {
    return "the model " + path + " names a folder, not a constants file: name the file, such as " + path +
           ConstantsFileName;
}

ModelReading ReadModelText(const ModelConstants& start, TextFile& file, const std::vector<ConstantSetting>& settings,
                           const ReportSink& fileReports) {
    ModelReading reading;
    reading.constants = start;
    reading.fileReportCount = ReadConstantsText(reading.constants, file, fileReports);
    ReadRestOfFile(file);
    reading.fileStamp = {true, file.digest.size, file.digest.value, start.m};
    reading.settingReports = ApplyConstantSettings(reading.constants, settings);
    return reading;
}

ModelReading ReadModel(const ModelLocation& model, const ModelConstants& start,
                       const std::vector<ConstantSetting>& settings, const ReportSink& fileReports) {
    if (model.name.empty()) RefuseModelFolder(model);
    TextFile file;
    if (FindFile(model.name, model.folder)) {
        file = OpenModelFile(model);  // a file that went in the meantime ends the program here
    } else {
        // Read whole as the open would read it: a file that came in the meantime is read,
        // one still missing is refused with the open's own report.
        FileFailure failure;
        if (!ReadWholeTextFile(model.name, model.folder, file, failure)) RefuseMissingModelFile(model, failure);
    }
    ModelReading reading = ReadModelText(start, file, settings, fileReports);
    CloseTextFile(file);
    return reading;
}

ModelReading ReadModelOnConsole(const ModelConstants& start, TextFile& file,
                                const std::vector<ConstantSetting>& settings) {
    ModelReading reading = ReadModelText(start, file, settings, ShowReportOnConsole);
    for (const std::string& report : reading.settingReports) ShowReportOnConsole(report);
    if (reading.fileReportCount > 0 || !reading.settingReports.empty()) ConsoleAwaitKeyPress();
    return reading;
}

void ShowReportOnConsole(const std::string& report) { ConsoleWriteLine(report); }
