#pragma once
// C in a plot's wait: the run of the constants in force as CSV, the bytes that
// `ethnosim --csv` gives for the same constants (every row, the plot's time span), into
// the first free ethnosim-run-N.csv of the current folder, with ethnosim-run-N.json
// beside it: the manifest that --manifest writes, its arguments a command line that makes
// the same CSV again (the model file, the span, every --set and every change since the
// file was read as --set), and "changes" naming each changed constant and its value. Both
// are written whole and never over a file; a note at the bottom of the screen names them,
// or says why nothing was written, until the next key takes it away.

#include "commands/program_state.h"
#include "toolkit/screen_note.h"

constexpr const char* RunExportStem = "ethnosim-run";  // ethnosim-run-1.csv and .json, ...

ScreenNote ExportRunCsv(ProgramState& program);  // the note it shows
