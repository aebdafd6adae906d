#pragma once
// The shell: start-up, the command loop and exit, and the settings it keeps between
// commands. Command codes 21..30 stand for F1..F10; any other value means no command.

#include <cstdint>
#include <string>

#include "model/one_based.h"
#include "platform/surface.h"

constexpr uint8_t CommandHelp = 21;       // F1
constexpr uint8_t CommandFirstPlot = 22;  // F2; F3 and F4 are 23 and 24
constexpr uint8_t CommandLegend = 25;     // F5
constexpr uint8_t CommandYScale = 26;     // F6
constexpr uint8_t CommandTimeScale = 27;  // F7
constexpr uint8_t CommandPrint = 28;      // F8
constexpr uint8_t CommandEditor = 29;     // F9
constexpr uint8_t CommandExit = 30;       // F10
constexpr int CommandCount = 10;

struct ShellState {
    uint8_t PendingCommand = 0;   // the command to carry out next
    uint8_t CurrentCommand = 0;   // the command being carried out
    uint8_t PreviousCommand = 0;  // the one before it; Esc in a window returns it
    uint16_t YScale = 70;         // the plot shows YScale / 5 pixels per unit of a value
    uint16_t TimeScale = 1200;    // model time span of a run
    OneBased<bool, 8> CurveFlags = {{true, true, true, true, false, false, false, true}};
};

extern ShellState Shell;                                    // the single instance
extern const OneBased<const char*, CommandCount> CommandNames;  // help texts, F1..F10
extern const PaletteEntry ScreenPalette[PaletteSize];       // the program's 16 colours

uint8_t WaitForCommandKey();  // F1..F10 give 21..30, Esc gives PreviousCommand
void StartGraphics();         // opens the 640 x 480 screen and loads ScreenPalette
// The window cannot be opened: says why and to set DISPLAY or use --headless, status 1.
[[noreturn]] void EndWithoutWindow(const std::string& reason);
