#pragma once
// The program's state between commands: one value, owned by the shell and handed to the
// commands, so that nothing of it lives in a module of its own.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/observations.h"
#include "commands/uncertainty.h"
#include "constants/constant_settings.h"
#include "constants/model_location.h"
#include "constants/model_saver.h"
#include "model/model_data.h"
#include "plot/phase_axes.h"
#include "plot/pinned_curves.h"
#include "plot/plot_settings.h"
#include "printing/page_target.h"
#include "printing/printer_dialect.h"
#include "printing/printer_page.h"
#include "simulation/run_history.h"
#include "simulation/simulation_run.h"
#include "toolkit/screen_state.h"

// The command loop's three codes; Esc in a window answers with PreviousCommand.
struct CommandState {
    uint8_t PendingCommand = 0;   // the command to carry out next
    uint8_t CurrentCommand = 0;   // the command being carried out
    uint8_t PreviousCommand = 0;  // the one before it
};

struct ProgramState {
    PlotSettings Settings;                             // the plots' scales and curves
    PhaseCurves PhaseColumns;                          // P: the curves of the last phase plot, offered again
    CommandState Commands;                             // the command loop's codes
    Model CurrentModel;                                // the constants in force, the last run's state
    RunRecord LastRun;                                 // the record of the last plot's run
    RunHistory LastHistory;                            // the values of the last plot's run, row by row
    std::vector<PinnedRun> PinnedRuns;                 // F12: up to 4 runs their plots also draw, dotted
    std::optional<Observations> Observed;              // --data: marked on every plot, the title's payoff
    Uncertainty Uncertain;                             // U's uncertain constants, B's bands and the last plot's
    ModelLocation ModelFile;                           // which file holds the model: New_Mod.cf here, or --model's
    std::vector<ConstantSetting> CommandLineSettings;  // --set, read again after every reading of the file
    ModelFileStamp ModelFileAsRead;                    // the model file as the constants were last read from it
    std::vector<ConstantEntry> ChangedConstants;       // F11's changes since that reading, for saving them
    ModelConstants ConstantsAsRead;                    // the constants that reading (or the last save) gave
    bool ConstantsWindowOnLeft = false;                // Tab in F11: the window stands left of the plot
    std::string PageFileSeries;                        // --printer NAME.pdf or .png: where prints go; empty: the port
    PrinterDialect Dialect = DefaultPrinterDialect;    // --printer-dialect: the commands of the printer stream
    ScreenState Screen;                                // the screen's font, its files and the input colours
    PrinterPage Page;                                  // the printer page: the last plot, what F8 prints
    PageFontState PageFont;                            // the printer page's font and its files
};
