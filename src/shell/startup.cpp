#include "shell/startup.h"
#include "shell/startup_internal.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "batch/csv_export.h"
#include "batch/observations.h"
#include "commands/command_keys.h"
#include "commands/command_table.h"
#include "commands/graphics_screen.h"
#include "commands/help_window.h"
#include "constants/model_location.h"
#include "constants/model_reader.h"
#include "platform/console/console.h"
#include "platform/display/display.h"
#include "platform/errors/runtime_error.h"
#include "platform/files/constants_file_guard.h"
#include "platform/framebuffer/surface.h"
#include "platform/keys/key_script.h"
#include "platform/printer/printer_port.h"
#include "printing/page_file.h"
#include "printing/page_picture.h"
#include "printing/page_target.h"
#include "printing/printer_output.h"
#include "printing/printer_page.h"
#include "toolkit/raster_font.h"

namespace {

// The first reading of the model, in text mode, so the file's reports show before
// graphics starts. A --set setting that does not fit is a bad command line, reported
// before the window opens. Later readings (the constant editor) read the settings again
// and show what they report with the file's reports.
void ReadStartModel(ProgramState& program, const CommandLine& line) {
    const ModelReading reading = ReadModel(program.ModelFile, program.CurrentModel.Constants, line.settings,
                                           ShowReportOnConsole);
    if (reading.fileReportCount > 0) ConsoleAwaitKeyPress();  // the user confirms them; the key is discarded
    if (!reading.settingReports.empty()) {
        for (const std::string& report : reading.settingReports) ConsoleWriteErrorLine("ethnosim: " + report);
        EndProgram(1);
    }
    program.CurrentModel.Constants = reading.constants;
    program.ConstantsAsRead = reading.constants;  // what Backspace in the Constants window puts back
    program.CommandLineSettings = line.settings;
    program.ModelFileAsRead = reading.fileStamp;  // what S in the Constants window saves into
}

// --data: the observations every plot marks, read for the start model's ethnoses and the
// start span; a file refused is a bad command line, reported before the window opens.
void ReadStartObservations(ProgramState& program, const CommandLine& line) {
    if (line.dataFile.empty()) return;
    Observations data;
    std::string error;
    if (!ReadObservationsFile(line.dataFile, EthnosInUse(program.CurrentModel.Constants), line.timeScale, data,
                              error)) {
        ConsoleWriteErrorLine("ethnosim: " + error);
        EndProgram(1);
    }
    program.Observed = std::move(data);
}

// Step 1 of the start-up: keyboard, console, printer stream (or the page files' series,
// which the program state keeps, with the dialect) and the graphics library.
void InitPlatform(ProgramState& program, const CommandLine& line) {
    InitConsole();
    const std::string printer = line.printer.empty() ? DefaultPrinterTarget() : line.printer;
    if (IsConstantsFile(printer, ModelPathAsNamed(program.ModelFile))) {
        ConsoleWriteSystemErrorLine("ethnosim: cannot print to " + printer + ": " + ConstantsFileRefusal);
        EndProgram(1);
    }
    // A page file is made afresh by each print; only a printer stream is opened now.
    program.PageFileSeries = IsPageFileName(printer) ? printer : "";
    if (program.PageFileSeries.empty()) OpenPrinterPort(printer, !line.printer.empty());
    program.Dialect = line.printerDialect;
    std::string error;
    if (!InitDisplay(line.headless ? DisplayKind::Headless : DisplayKind::Window, error)) {
        EndWithoutWindow(error);
    }
    ResetSurface();
}

// An end action: EndProgram runs each one once, however the program ends.
void ShutDown() {
    CloseGraphicsScreen();
    ShutdownDisplay();
    ClosePrinterPort();
}

}  // namespace

void RunCommandLoop(ProgramState& program) {
    CommandState& commands = program.Commands;
    do {
        commands.PreviousCommand = commands.CurrentCommand;
        commands.CurrentCommand = commands.PendingCommand;
        commands.PendingCommand = DispatchCommand(program, commands.PendingCommand);
    } while (commands.PendingCommand != CommandExit);
}

int RunProgram(const CommandLine& line) {
    SetKeyScriptModelFile(line.model);  // no picture may be the model's file
    if (line.hasKeys || line.headless) {
        std::string error;
        if (!LoadKeyScript(line.keys, error)) {
            ConsoleWriteSystemErrorLine("ethnosim: " + error);
            return 1;
        }
    }
    if (line.hasCsv || line.fit) {
        InitConsole();
        return RunCsvExport(CsvExportOf(line));  // reports go to standard error
    }

    ProgramState program;
    program.ModelFile = ModelLocationOf(line.model);
    InitPlatform(program, line);
    AtProgramEnd(ShutDown);
    InstallPagePictureWriter(&program.Page);  // "page:" writes the program's page, which stays where it is
    ClearConsole();
    SetUpProgramPage(program.Page);  // 120 x 144 dots per inch, standard paper; without memory: exit 2
    ReadStartModel(program, line);
    ReadStartObservations(program, line);
    StartGraphics();
    SetViewport(0, 0, ScreenWidth - 1, ScreenHeight - 1, false);  // the whole screen, no clipping
    SetFillColour(7);
    FillBar(0, 0, ScreenWidth - 1, ScreenHeight - 1);
    program.Settings.TimeScale = line.timeScale;  // the command line's start value (default StartTimeScale)
    program.Commands.PendingCommand = ShowHelp(program);

    if (program.Commands.PendingCommand != CommandExit) RunCommandLoop(program);
    EndProgram(0);  // the end actions close graphics; the system takes back the page
}
