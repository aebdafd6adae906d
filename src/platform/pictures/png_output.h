#pragma once
// PNG pictures: the screen as 640 x 480 RGB through the palette (PaletteRgb: 6-bit value
// v shown as round(v x 255 / 63)), and one-bit pictures (black dots on white) for the
// printer page. A picture is written under a temporary name beside its file and renamed
// when it is whole: a write that fails leaves neither the picture nor a part of it. An
// existing name must be a regular file (links to one are followed and kept).

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/framebuffer/surface.h"

// Every writer gives false with the reason (the system's, for a failed write) when the
// picture could not be written.
bool WriteScreenPng(const std::string& path, std::string& error);
bool WriteScreenPngTo(std::FILE* file, std::string& error);  // into an open file, which stays open
// A box of the screen, (left, top)-(right, bottom) with both corners, each pixel made a
// square of `scale` x `scale` pixels, so that the picture is the screen's look, larger.
struct ScreenBox {
    int left = 0, top = 0, right = -1, bottom = -1;
};
bool WriteScreenBoxPngTo(std::FILE* file, const ScreenBox& box, int scale, std::string& error);  // the file stays open
// Whether a box and a scale make a picture: the box on the screen, its corners in order,
// the scale 1..8.
inline bool IsScreenBoxPicture(const ScreenBox& box, int scale) {
    return box.left >= 0 && box.top >= 0 && box.right < ScreenWidth && box.bottom < ScreenHeight &&
           box.left <= box.right && box.top <= box.bottom && scale >= 1 && scale <= 8;
}
// A one-bit picture, row by row: `rowAt(source, y, packed)` writes row y of `source` as
// (width + 7) / 8 bytes, column 0 in the top bit of the first byte, 1 a black dot, the
// bits past the width 0.
struct OneBitPicture {
    int width = 0;
    int height = 0;
    const void* source = nullptr;                                         // what the rows are read from
    void (*rowAt)(const void* source, int y, uint8_t* packed) = nullptr;  // one row of it
};
bool WriteOneBitPng(const std::string& path, const OneBitPicture& picture, std::string& error);
bool WriteOneBitPngTo(std::FILE* file, const OneBitPicture& picture, std::string& error);  // the file stays open
