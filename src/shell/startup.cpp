#include "shell/startup.h"

#include <cstdio>
#include <string>
#include <vector>

#include "commands/command_keys.h"
#include "commands/command_table.h"
#include "commands/graphics_screen.h"
#include "commands/help_window.h"
#include "commands/plot_settings.h"
#include "constants/constant_settings.h"
#include "constants/constants_reader.h"
#include "platform/console/console.h"
#include "platform/display/display.h"
#include "platform/errors/runtime_error.h"
#include "platform/framebuffer/surface.h"
#include "platform/keys/key_script.h"
#include "platform/printer/printer_port.h"
#include "printing/page_file.h"
#include "printing/page_picture.h"
#include "printing/page_target.h"
#include "printing/printer_page.h"
#include "simulation/csv_export.h"
#include "toolkit/raster_font.h"

namespace {

bool ShutDownDone = false;

CsvExport CsvExportOf(const CommandLine& line) {
    CsvExport request;
    request.path = line.csvPath;
    request.timeScale = line.timeScale;
    request.every = line.every;
    request.settings = line.settings;
    request.sweeps = line.sweeps;
    request.jobs = line.jobs;
    return request;
}

// The --set settings after the first reading of the file: one that does not fit is a
// bad command line, reported before the window opens. Later readings (the constant
// editor) read them again and show what they report with the file's reports.
void ApplyCommandLineSettings(const CommandLine& line) {
    const std::vector<std::string> reports = ApplyConstantSettings(line.settings);
    if (!reports.empty()) {
        std::fflush(stdout);
        for (const std::string& report : reports) std::fprintf(stderr, "ethnosim: %s\n", report.c_str());
        EndProgram(1);
    }
    HoldConstantSettings(line.settings);
}

// Step 1 of the start-up: keyboard, console, printer stream and the graphics library.
void InitPlatform(const CommandLine& line) {
    InitConsole();
    const std::string printer = line.printer.empty() ? DefaultPrinterTarget() : line.printer;
    // A page file is made afresh by each print; only a printer stream is opened now.
    SetPageFileTarget(IsPageFileName(printer) ? printer : "");
    if (PageFileTarget().empty()) OpenPrinterPort(printer);
    std::string error;
    if (!InitDisplay(line.headless ? DisplayKind::Headless : DisplayKind::Window, error)) {
        EndWithoutWindow(error);
    }
    ResetSurface();
}

}  // namespace

void ShutDown() {
    if (ShutDownDone) return;
    ShutDownDone = true;
    CloseGraphicsScreen();
    ReleasePage();
    ShutdownDisplay();
    ClosePrinterPort();
}

void RunCommandLoop() {
    do {
        Commands.PreviousCommand = Commands.CurrentCommand;
        Commands.CurrentCommand = Commands.PendingCommand;
        Commands.PendingCommand = DispatchCommand(Commands.PendingCommand);
    } while (Commands.PendingCommand != CommandExit);
}

int RunProgram(const CommandLine& line) {
    if (line.hasKeys || line.headless) {
        std::string error;
        if (!LoadKeyScript(line.keys, error)) {
            std::fprintf(stderr, "ethnosim: %s\n", error.c_str());
            return 1;
        }
    }
    if (line.hasCsv) {
        InitConsole();
        return RunCsvExport(CsvExportOf(line));  // reports go to standard error
    }

    InitPlatform(line);
    AtProgramEnd(ShutDown);
    InitPageState();  // the page and both raster fonts start empty
    InitRasterFonts();
    InitPageFont();
    InstallPagePictureWriter();
    ClearConsole();
    SetUpProgramPage();  // 120 x 144 dots per inch, standard paper; without memory: exit 2
    ReadConstantsFile();  // in text mode, so its reports show before graphics starts
    ApplyCommandLineSettings(line);
    ResetCurveFlags();
    StartGraphics();
    SetViewport(0, 0, ScreenWidth - 1, ScreenHeight - 1, false);  // the whole screen, no clipping
    SetFillColour(7);
    FillBar(0, 0, ScreenWidth - 1, ScreenHeight - 1);
    ResetScales();
    Settings.TimeScale = line.timeScale;  // the command line's start value (default StartTimeScale)
    Commands.PendingCommand = ShowHelp();

    if (Commands.PendingCommand != CommandExit) RunCommandLoop();
    EndProgram(0);  // the end actions close graphics and release the page
}
