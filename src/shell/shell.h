#pragma once
// The shell's shared pieces: the names of the commands, the program's colours, and
// opening the graphics screen. The command codes and the command-key wait are in
// toolkit/command_keys.h, the plot's settings in simulation/plot_settings.h.

#include <string>

#include "platform/one_based.h"
#include "platform/surface.h"
#include "toolkit/command_keys.h"

extern const OneBased<const char*, CommandCount> CommandNames;  // help texts, F1..F10
extern const PaletteEntry ScreenPalette[PaletteSize];           // the program's 16 colours

void StartGraphics();  // opens the 640 x 480 screen and loads ScreenPalette
// The window cannot be opened: says why and to set DISPLAY or use --headless, status 1.
[[noreturn]] void EndWithoutWindow(const std::string& reason);
