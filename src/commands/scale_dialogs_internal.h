#pragma once
// The step of the scale dialogs that the tests check on its own.

#include <cstdint>
#include <optional>
#include <string_view>

// The setting a field's text gives, its whole decimal digits, the low 16 bits; nothing
// when the text is not digits alone.
std::optional<uint16_t> ParseScaleText(std::string_view text);
