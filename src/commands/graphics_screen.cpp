/*
 * Opens the graphics screen and loads its colours, or reports why it cannot and ends the program.
 */
#include "commands/graphics_screen.h"

#include <cstdio>
#include <string>

#include "platform/console/console.h"
#include "platform/display/display.h"
#include "platform/errors/runtime_error.h"

// clang-format off
const PaletteEntry ScreenPalette[PaletteSize] = {
    {0, 0, 0},    {0, 0, 47},   {0, 47, 0},   {0, 47, 32},  {36, 0, 0},   {47, 32, 47},
    {36, 36, 0},  {40, 40, 40}, {24, 24, 24}, {0, 49, 0},   {39, 0, 20},  {0, 63, 63},
    {63, 0, 0},   {49, 49, 49}, {63, 63, 0},  {63, 63, 63},
};
// clang-format on

void EndWithoutWindow(const std::string& reason) {
    // Buffered output goes out first, so it precedes the error line.
    std::fflush(stdout);
    ConsoleWriteSystemErrorLine("ethnosim: cannot open the graphics window (" + reason +
                                "); set DISPLAY or use --headless");
    EndProgram(1);
}

void StartGraphics() {
    std::string error;
    // EndWithoutWindow does not return, so the palette is set only on an open screen.
    if (!OpenGraphicsScreen(error)) EndWithoutWindow(error);
    for (int i = 0; i < PaletteSize; ++i) SetPaletteEntry(i, ScreenPalette[i]);
    PresentNow();
}
