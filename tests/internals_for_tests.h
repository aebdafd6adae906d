#pragma once
// Operations of the program's modules that only the tests and the fuzz targets call:
// hooks that put a module into a state the program never needs (an allocator that fails,
// console output collected, the keys forgotten), and steps of a module that the tests
// check on their own. Each is defined in its module's .cpp; it is declared here, not in
// the module's header, so that a header lists only what the program uses.

#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/phase_axes.h"
#include "commands/program_state.h"
#include "commands/value_cursor.h"
#include "constants/constant_sweep.h"
#include "constants/model_saving.h"
#include "platform/files/files.h"

// platform/keys: the key queue and the key script.
void ClearKeyQueue();                                // forget every queued key
void DropKeyScript();                                // back to no script at all

// platform/processes/memory: the allocator of the page blocks and the free-memory figure.
void FailAllocationsAfter(int allowed);              // AllocateBlock fails after `allowed` more successes (negative: never)
void SetLargestFreeBlockForTesting(int64_t bytes);   // LargestFreeBlock reports `bytes` (negative: the real figure)

// platform/console.
void SetConsoleCapture(std::string* sink);           // console writes collected here (nullptr: off)

// platform/framebuffer/stroke_font.
int StrokedTextHeight(int size);                     // pixels of a line of stroked text

// toolkit/raster_font: the remapping of a font loaded with mapping on.
uint8_t MapCodePage(uint8_t code);                   // code page 866 upper half onto the 1251 layout

// printing/printer_page.
void SetPaperFormat(uint8_t format);                 // 1..3 at the resolution in force; sizes the page, full-page window
uint8_t PageByte(int block, int offset);             // one stored byte of the 32768; 0 outside the blocks

// constants/model_saving: SaveConstantChanges into the file at `path`, named `shownName`
// in the message, instead of the model file.
SaveOutcome SaveConstantChangesInto(const std::string& path, const std::string& shownName, const ModelFileStamp& asRead,
                                    const ModelConstants& constants, const std::vector<ConstantEntry>& changed);

// constants/constant_sweep.
double SweepValue(const SweepAxis& axis, uint32_t index);      // value `index` of the axis, 0..N-1

// simulation/sweep_progress: "120 of 1000 runs, 40.0 runs/s, 22 s left", the line for
// `seconds` since the start.
std::string SweepProgressText(uint64_t runsDone, uint64_t runs, double seconds);

// commands/result_plot: the title, and the grid steps: the first time step at least 30
// pixels apart on the screen, the first value step at least 20; the last entry when none
// is (a span above 10000, a scale of 0).
int ChooseTimeGridStep(uint16_t timeScale);
double ChooseValueGridStep(double pixelsPerUnit);

// commands/constants_window: the window's lines for `ethnos`, in the key table's order,
// and the name of a line ("KPm[1]", "KPw[1,2]", "Nn").
std::vector<ConstantEntry> ConstantsWindowEntries(const ModelConstants& constants, int ethnos);
std::string ConstantEntryLabel(const ConstantEntry& entry);

// commands/value_cursor: the texts of the cursor's line at client column 0..600, each
// with its colour: "t = 600", then the drawn curves' letters and values ("P 4.09512").
std::vector<std::pair<std::string, uint8_t>> CursorLineTexts(const RunHistory& history,
                                                             const CurveSelection& curveFlags, int column);
// The same texts placed in the client area, the font chosen left in ScreenFont.
CursorTextLayout LayOutCursorTexts(const std::vector<std::pair<std::string, uint8_t>>& texts);

// commands/scale_dialogs: the setting a field's text gives, its whole decimal digits,
// the low 16 bits; nothing when the text is not digits alone.
std::optional<uint16_t> ParseScaleText(std::string_view text);

// commands/print_command: the messages of the print window in ScreenFont, each wrapped
// over the lines of the window, the last line shown ending in "..." when more follow.
std::vector<std::string> PrintWindowLines(const std::vector<std::string>& messages);

// shell/startup: the command loop, from PendingCommand until a command returns Exit (30).
void RunCommandLoop(ProgramState& program);

// commands/phase_plot: the pixel of the result window's client area, and the absolute
// dot of the printer page in use, where the phase plot of curve `yCurve` against `xCurve`
// (1..8) of `ethnos` over the run `history` puts the values (x, y).
PlotPoint PhasePlotPixel(const RunHistory& history, int ethnos, int xCurve, int yCurve, double x, double y);
PlotPoint PhasePageDot(const RunHistory& history, int ethnos, int xCurve, int yCurve, double x, double y);
