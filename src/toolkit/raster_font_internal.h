#pragma once
// The step of the raster font renderer that the tests check on its own.

#include <cstdint>

uint8_t MapCodePage(uint8_t code);  // code page 866 upper half onto the 1251 layout (one-to-one)
