#pragma once
// The scale dialogs: "Scale Y" (F6) sets YScale, "Scale Time" (F7) sets TimeScale, each
// as the text of a five-digit field. Only Enter or a function key leaves, and only with
// a number the plot can draw: 1..65535 for YScale, 1..10000 for TimeScale, after the
// entry's low 16 bits are taken. Anything else is edited again.

#include <cstdint>
#include <optional>
#include <string_view>

#include "commands/program_state.h"

constexpr uint16_t LargestTimeScale = 10000;  // the time grid has no step for more

// Enter: PreviousCommand; F1..F10: 21..30.
uint8_t AskYScale(ScreenState& screen, uint16_t& yScale, const CommandState& commands);
// The same for the time span.
uint8_t AskTimeScale(ScreenState& screen, uint16_t& timeScale, const CommandState& commands);
