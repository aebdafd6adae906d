#pragma once
// PNG pictures: the screen as 640 x 480 RGB through the palette (PaletteRgb: 6-bit value
// v shown as round(v x 255 / 63)), and one-bit pictures (black dots on white) for the
// printer page.

#include <cstdint>
#include <cstdio>
#include <string>

bool WriteScreenPng(const std::string& path);
// A one-bit picture; `dotAt(x, y)` says whether (x, y) is black.
bool WriteOneBitPng(const std::string& path, int width, int height,
                    bool (*dotAt)(int x, int y));
// The same into an open file, which stays open; false with the reason (the system's,
// for a failed write).
bool WriteOneBitPngTo(std::FILE* file, int width, int height, bool (*dotAt)(int x, int y),
                      std::string& error);
