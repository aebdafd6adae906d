#pragma once
// Ctrl+S: the screen as it is, 640 x 480, into the next free name of the series
// ethnosim-1.png, ethnosim-2.png, ... of the current folder, written whole; a note at
// the bottom of the screen says the name (or why no picture was written) until the next
// key takes it away.

#include "toolkit/screen_note.h"

constexpr const char* ScreenPictureSeries = "ethnosim.png";  // numbered from ethnosim-1.png

ScreenNote SaveScreenPicture(ScreenState& screen);  // the note it shows
