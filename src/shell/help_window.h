#pragma once
// The help window (F1, and the first window at start-up): the ten function keys with
// the names of their commands.

#include <cstdint>

uint8_t ShowHelp();  // draws the window, waits for a command key, marks itself inactive
