#pragma once
// The screen surface: a 640 x 480 framebuffer of colour indexes 0..15 and a palette of
// 16 entries of 6-bit red, green, blue, with the drawing primitives the program uses.
//
// COORDINATE RULES
//  - x grows to the right, y downward; (0, 0) is the top-left pixel of the screen.
//  - Every coordinate given to a primitive is relative to the top-left corner of the
//    viewport in force.
//  - Bars and rectangles include BOTH corners; lines include BOTH end points.
//  - With clipping on, nothing is drawn outside the viewport (its corners included);
//    with clipping off, drawing reaches the whole screen. Pixels off the screen are
//    always dropped.

#include <cstdint>

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
constexpr int PaletteSize = 16;

struct PaletteEntry {
    uint16_t red = 0, green = 0, blue = 0;  // each 0..63
};

struct Viewport {
    int left = 0, top = 0, right = ScreenWidth - 1, bottom = ScreenHeight - 1;  // screen pixels
    bool clip = false;
};

enum class LineStyle : uint8_t { Solid, Dotted };            // dotted: 2 pixels on, 2 off
enum class LineThickness : uint8_t { Thin = 1, Thick = 3 };  // thick: 3 wide, centred

void ResetSurface();                                  // black, default palette, full viewport
void SetPaletteEntry(int index, PaletteEntry entry);  // index 0..15
PaletteEntry GetPaletteEntry(int index);
uint32_t PaletteRgb(int index);  // as 0xRRGGBB, 6-bit v shown as round(v x 255 / 63)
const uint8_t* ScreenPixels();   // 640 x 480 colour indexes, row by row

void SetViewport(int left, int top, int right, int bottom, bool clip);  // screen coordinates
Viewport GetViewport();
void SetColour(uint8_t colour);  // drawing colour of lines, pixels, text
uint8_t GetColour();
void SetFillColour(uint8_t colour);  // solid fill of bars
void SetLineStyle(LineStyle style, LineThickness thickness);
LineStyle GetLineStyle();
LineThickness GetLineThickness();

void FillBar(int x1, int y1, int x2, int y2);        // filled in the fill colour, corners included
void DrawRectangle(int x1, int y1, int x2, int y2);  // outline in colour and line style
void DrawLine(int x1, int y1, int x2, int y2);       // colour and line style; position unchanged
void DrawLineTo(int x, int y);                       // from the current position, which moves
void DrawLineRel(int dx, int dy);                    // by (dx, dy) from the current position
void PutPixel(int x, int y, uint8_t colour);         // one pixel, clipped
uint8_t GetPixel(int x, int y);                      // 0 off the screen

void MoveTo(int x, int y);  // the current position, viewport-relative
void MoveRel(int dx, int dy);
int CurrentX();
int CurrentY();
