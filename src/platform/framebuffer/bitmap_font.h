#pragma once
// The 8 x 8 bitmap font (ASCII 32..126; other codes draw as blanks). Text is drawn with
// its top-left corner at (x, y), viewport-relative, in the drawing colour; each
// character is 8 pixels wide; the current position does not move.

#include <string_view>

constexpr int BitmapGlyphSize = 8;

void DrawBitmapText(int x, int y, std::string_view text);
int BitmapTextWidth(std::string_view text);
