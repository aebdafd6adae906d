#pragma once
// A printer page as a raster font's render target, and the font that draws the texts
// of the page through it. Coordinates are the page window's, dots are in PageInk, and
// the renderer's cursor is the page's own (MovePageTo), which no drawing moves.

#include "printing/printer_page.h"
#include "toolkit/font_files.h"
#include "toolkit/raster_font.h"

RenderTarget PageTarget(PrinterPage& page);  // `page`, window-relative, in PageInk; valid while the page is

// The font of the page's texts and the files it has loaded: one value for the whole
// program, part of its state, handed to whatever writes on the page.
struct PageFontState {
    RasterFont font;      // headings, grid labels, the legend panel
    FontFiles fontFiles;  // the files that font loaded, kept
};
