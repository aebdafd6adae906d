#pragma once
// A screen note: one line of text in a small box at the bottom of the screen, below the
// windows, that stays until it is taken away. It keeps the pixels it covers, so taking it
// away leaves the screen as it was; drawing it leaves the viewport, the colours, the line
// style and the screen's font as they were (it loads its font from the screen's font files).

#include <cstdint>
#include <string_view>
#include <vector>

#include "toolkit/screen_state.h"

struct ScreenNote {
    bool shown = false;
    int left = 0, top = 0, right = -1, bottom = -1;  // the box, screen coordinates
    std::vector<uint8_t> covered;                    // the pixels under it, row by row
};

ScreenNote ShowScreenNote(ScreenState& screen, std::string_view text);
void RemoveScreenNote(ScreenNote& note);  // the covered pixels back; nothing when none is shown
