#pragma once
// PNG pictures: the screen as 640 x 480 RGB through the palette (PaletteRgb: 6-bit value
// v shown as round(v x 255 / 63)), and one-bit pictures (black dots on white) for the
// printer page. A picture is written under a temporary name beside its file and renamed
// when it is whole: a write that fails leaves neither the picture nor a part of it. An
// existing name must be a regular file (links to one are followed and kept).

#include <cstdint>
#include <cstdio>
#include <string>

bool WriteScreenPng(const std::string& path);  // false when it could not be written
bool WriteScreenPngTo(std::FILE* file, std::string& error);  // into an open file, which stays open
// A one-bit picture, row by row: `rowAt(y, packed)` writes row y as (width + 7) / 8 bytes,
// column 0 in the top bit of the first byte, 1 a black dot, the bits past the width 0.
using OneBitRows = void (*)(int y, uint8_t* packed);
bool WriteOneBitPng(const std::string& path, int width, int height, OneBitRows rowAt);
// The same into an open file, which stays open; false with the reason (the system's,
// for a failed write).
bool WriteOneBitPngTo(std::FILE* file, int width, int height, OneBitRows rowAt, std::string& error);
const std::string& PictureFailure();  // why the last picture could not be written
