#pragma once
// The small stroked font: glyphs made of line strokes, scalable. Size 4 is the size of
// the plot labels (digits 7 pixels high). Text is drawn with its top-left corner at
// (x, y), viewport-relative, in the drawing colour and line style; the current position
// does not move. Characters without a glyph advance as a space.

#include <string_view>

void DrawStrokedText(int x, int y, std::string_view text, int size);
int StrokedTextWidth(std::string_view text, int size);  // pixels
