#pragma once
// Raster fonts: Windows raster font files (FNT, version 2 layout) read whole into memory
// and drawn pixel by pixel, optionally bold and slanted, through a render target: the
// screen surface (the font of toolkit/screen_state.h) or the printer page (printing/page_target.h).
//
// DRAWING RULES
//  - The target's current position is the top-left corner of the next glyph: a glyph's
//    top row is drawn at the current y, its leftmost column at the current x.
//  - Drawing leaves the current position right of the last glyph, on the same y.
//  - Codes 0x80..0xFF are first remapped from code page 866 onto the font's code page 1251
//    layout when the font was loaded with mapping on; codes outside the font's range are
//    drawn and measured as the space.
//  - A font never makes the renderer read outside its image: a glyph whose bitmap is not
//    wholly inside the file draws nothing and advances by its width where the width
//    itself lies inside the file. Without a loaded image a font measures 0, has height 0,
//    and DrawChar and DrawText neither draw nor move the position.

#include <cstdint>
#include <string_view>
#include <vector>

#include "toolkit/font_files.h"

constexpr int64_t MaxFontFileBytes = 1 << 20;  // no font is larger: a larger file is refused unread
constexpr uint8_t StyleBold = 1;               // every inked pixel becomes two side by side; advance + 1
constexpr uint8_t StyleSlant = 2;              // rows shift right by (height - 1 - row) div divisor

// Where a font draws: seven operations on a surface, each handed the surface: the
// screen (the one device, its surface null) or a printer page (printing/page_target.h).
struct RenderTarget {
    void* surface;                   // what the operations draw on
    int (*currentX)(void* surface);  // the current position
    int (*currentY)(void* surface);
    void (*moveTo)(void* surface, int x, int y);                    // sets the current position
    void (*moveRel)(void* surface, int dx, int dy);                 // moves it
    uint8_t (*currentColour)(void* surface);                        // colour or ink of plain pixels
    void (*setPixel)(void* surface, int x, int y, uint8_t colour);  // one pixel, clipped by the target
    void (*strokeRight)(void* surface, int x, int y);               // a stroke from (x, y) to (x + 1, y)
};

struct RasterFont {
    std::vector<uint8_t> image;  // the whole font file as read; its size is the file's
    bool loaded = false;         // image holds a font; false until a load succeeds
    uint8_t firstCode = 0;       // first character code in the font (file byte 95)
    uint8_t lastCode = 0;        // last character code (file byte 96)
    uint8_t pixelHeight = 0;     // rows of every glyph (low byte of offset 88)
    uint8_t styleFlags = 0;      // StyleBold, StyleSlant
    uint8_t slantDivisor = 3;    // 1..255
    bool mapCodePage = false;    // remap codes 0x80..0xFF (set by each successful load)
};

extern const RenderTarget ScreenTarget;  // the screen surface, viewport-relative

// A RasterFont as made is empty: no image, plain, divisor 3; it draws on the target
// that each drawing is handed.
// Reads the file whole (current directory, then the bundled data); false when it is missing,
// larger than MaxFontFileBytes or than the free memory, leaving no font. A read error ends
// the program (100). A file that loaded is kept in `files` and read again only once its
// size or modification time has changed (or while it changed in the last 3 seconds).
bool LoadFont(RasterFont& font, FontFiles& files, std::string_view name, bool mapCodePage);
int TextWidth(const RasterFont& font, std::string_view text);                     // sum of widths, bold not counted
void DrawChar(const RenderTarget& target, const RasterFont& font, uint8_t code);  // at the position, advancing it
// DrawChar for each character; from the position, or from the top-left corner (x, y).
void DrawText(const RenderTarget& target, const RasterFont& font, std::string_view text);
void DrawTextAt(const RenderTarget& target, const RasterFont& font, int x, int y, std::string_view text);
// Centred between left and right (starting left of left when the text is wider), top at y.
void DrawTextCentred(const RenderTarget& target, const RasterFont& font, int left, int right, int y,
                     std::string_view text);
void SetFontStyle(RasterFont& font, uint8_t flags, uint8_t slantDivisor);  // divisor 0 acts as 1
uint8_t FontHeight(const RasterFont& font);                                // pixel height; 0 without a font
