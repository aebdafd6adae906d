#pragma once
// The graphics screen of the program: its 16 colours, and opening it (at start-up and
// after the constant editor has had the text screen).

#include <string>

#include "platform/framebuffer/surface.h"

extern const PaletteEntry ScreenPalette[PaletteSize];  // the program's 16 colours

void StartGraphics();  // opens the 640 x 480 screen and loads ScreenPalette
// The window cannot be opened: says why and to set DISPLAY or use --headless, status 1.
[[noreturn]] void EndWithoutWindow(const std::string& reason);
