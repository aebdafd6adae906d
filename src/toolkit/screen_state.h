#pragma once
// What the screen holds beside its surface (platform/framebuffer/surface.h, the one
// device): the raster font that window texts are drawn in, the font files it has loaded,
// and the line input's colours. One value for the whole program, part of its state
// between commands, handed to whatever draws texts or fields on the screen.

#include <cstdint>

#include "toolkit/font_files.h"
#include "toolkit/raster_font.h"

// The colours of the line input, kept for the whole program.
struct InputColourSet {
    uint8_t PromptColour = 14;  // yellow prompt text
    uint8_t TextColour = 15;    // white typed text and caret
    uint8_t FieldColour = 1;    // the field's background; every OpenWindow sets its body colour
};

struct ScreenState {
    RasterFont font;              // window titles, line input, help and print windows
    FontFiles fontFiles;          // the files that font loaded, kept
    InputColourSet inputColours;  // of the line input
};
