#pragma once
// The printer page as a raster font's render target, and the font that draws the texts
// of the page through it. Coordinates are the page window's, dots are in PageInk, and
// the renderer's cursor is the page's own (MovePageTo), which no drawing moves.

#include "toolkit/raster_font.h"

extern const RenderTarget PageTarget;  // the printer page, window-relative, in PageInk
extern RasterFont PageFont;            // the texts of the printer page

void InitPageFont();                   // program start: PageFont empty, plain, divisor 3
