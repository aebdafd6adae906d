// The screen surface and its primitives.
// [SECTION] state   [SECTION] pixel and span writers   [SECTION] settings
// [SECTION] bars and rectangles   [SECTION] lines   [SECTION] pixels and position
#include "platform/surface.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// The colours a freshly opened 16-colour screen shows before the program loads its own.
constexpr PaletteEntry DefaultPalette[PaletteSize] = {
    {0, 0, 0},   {0, 0, 42},  {0, 42, 0},  {0, 42, 42},  {42, 0, 0},  {42, 0, 42},
    {42, 21, 0}, {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

// [SECTION] state
struct SurfaceState {
    uint8_t pixels[ScreenHeight][ScreenWidth] = {};
    PaletteEntry palette[PaletteSize] = {};
    Viewport viewport{};
    uint8_t colour = 15;
    uint8_t fillColour = 15;
    LineStyle lineStyle = LineStyle::Solid;
    LineThickness thickness = LineThickness::Thin;
    int currentX = 0, currentY = 0;  // viewport-relative
};

SurfaceState Surface;

// The rectangle that drawing may touch, in screen coordinates, both corners included.
struct ClipBox {
    int left, top, right, bottom;
};

ClipBox CurrentClip() {
    ClipBox box{0, 0, ScreenWidth - 1, ScreenHeight - 1};
    if (Surface.viewport.clip) {
        box.left = std::max(box.left, Surface.viewport.left);
        box.top = std::max(box.top, Surface.viewport.top);
        box.right = std::min(box.right, Surface.viewport.right);
        box.bottom = std::min(box.bottom, Surface.viewport.bottom);
    }
    return box;
}

// [SECTION] pixel and span writers
// The one place where drawing is clipped: a run of pixels x1..x2 on row y, all three in
// viewport-relative coordinates, x1 <= x2, against the clip box of the primitive.
void WriteSpan(const ClipBox& clip, int y, int x1, int x2, uint8_t colour) {
    y += Surface.viewport.top;
    x1 += Surface.viewport.left;
    x2 += Surface.viewport.left;
    if (y < clip.top || y > clip.bottom) return;
    x1 = std::max(x1, clip.left);
    x2 = std::min(x2, clip.right);
    if (x1 > x2) return;
    std::memset(&Surface.pixels[y][x1], colour & 0x0F, static_cast<size_t>(x2 - x1 + 1));
}

void WritePixel(const ClipBox& clip, int x, int y, uint8_t colour) {
    x += Surface.viewport.left;
    y += Surface.viewport.top;
    if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
    Surface.pixels[y][x] = colour & 0x0F;
}

}  // namespace

// [SECTION] settings
void ResetSurface() {
    std::memset(Surface.pixels, 0, sizeof Surface.pixels);
    std::copy(std::begin(DefaultPalette), std::end(DefaultPalette), Surface.palette);
    Surface.viewport = Viewport{};
    Surface.colour = 15;
    Surface.fillColour = 15;
    Surface.lineStyle = LineStyle::Solid;
    Surface.thickness = LineThickness::Thin;
    Surface.currentX = Surface.currentY = 0;
}

void SetPaletteEntry(int index, PaletteEntry entry) {
    assert(index >= 0 && index < PaletteSize && "palette indexes run 0..15");
    entry.red &= 63;
    entry.green &= 63;
    entry.blue &= 63;
    Surface.palette[index] = entry;
}

PaletteEntry GetPaletteEntry(int index) {
    assert(index >= 0 && index < PaletteSize && "palette indexes run 0..15");
    return Surface.palette[index];
}

const uint8_t* ScreenPixels() { return &Surface.pixels[0][0]; }

void SetViewport(int left, int top, int right, int bottom, bool clip) {
    Surface.viewport = Viewport{left, top, right, bottom, clip};
    Surface.currentX = Surface.currentY = 0;
}

Viewport GetViewport() { return Surface.viewport; }
void SetColour(uint8_t colour) { Surface.colour = colour & 0x0F; }
uint8_t GetColour() { return Surface.colour; }
void SetFillColour(uint8_t colour) { Surface.fillColour = colour & 0x0F; }

void SetLineStyle(LineStyle style, LineThickness thickness) {
    Surface.lineStyle = style;
    Surface.thickness = thickness;
}

LineStyle GetLineStyle() { return Surface.lineStyle; }
LineThickness GetLineThickness() { return Surface.thickness; }

// [SECTION] bars and rectangles
void FillBar(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const ClipBox clip = CurrentClip();
    for (int y = y1; y <= y2; ++y) WriteSpan(clip, y, x1, x2, Surface.fillColour);
}

void DrawRectangle(int x1, int y1, int x2, int y2) {
    DrawLine(x1, y1, x2, y1);
    DrawLine(x2, y1, x2, y2);
    DrawLine(x2, y2, x1, y2);
    DrawLine(x1, y2, x1, y1);
}

// [SECTION] lines
// Bresenham's line with both end points. The dotted style is a pattern indexed by the
// count of points plotted (2 on, 2 off); a thick line is 3 pixels wide, the two extra
// pixels across the line's major direction.
void DrawLine(int x1, int y1, int x2, int y2) {
    const uint8_t colour = Surface.colour;
    const bool thick = Surface.thickness == LineThickness::Thick;
    const bool dotted = Surface.lineStyle == LineStyle::Dotted;
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const bool mostlyHorizontal = dx >= dy;
    const ClipBox clip = CurrentClip();

    if (y1 == y2 && !dotted) {  // a solid horizontal line is a span, three when thick
        for (int across = thick ? -1 : 0; across <= (thick ? 1 : 0); ++across) {
            WriteSpan(clip, y1 + across, std::min(x1, x2), std::max(x1, x2), colour);
        }
        return;
    }

    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int error = dx - dy;
    int x = x1, y = y1;
    for (int count = 0;; ++count) {
        if (!dotted || count % 4 < 2) {
            if (!thick) {
                WritePixel(clip, x, y, colour);
            } else if (mostlyHorizontal) {
                for (int across = -1; across <= 1; ++across) WritePixel(clip, x, y + across, colour);
            } else {
                WriteSpan(clip, y, x - 1, x + 1, colour);
            }
        }
        if (x == x2 && y == y2) break;
        const int doubled = 2 * error;
        if (doubled > -dy) {
            error -= dy;
            x += sx;
        }
        if (doubled < dx) {
            error += dx;
            y += sy;
        }
    }
}

void DrawLineTo(int x, int y) {
    DrawLine(Surface.currentX, Surface.currentY, x, y);
    Surface.currentX = x;
    Surface.currentY = y;
}

void DrawLineRel(int dx, int dy) { DrawLineTo(Surface.currentX + dx, Surface.currentY + dy); }

// [SECTION] pixels and position
void PutPixel(int x, int y, uint8_t colour) { WritePixel(CurrentClip(), x, y, colour); }

uint8_t GetPixel(int x, int y) {
    x += Surface.viewport.left;
    y += Surface.viewport.top;
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return 0;
    return Surface.pixels[y][x];
}

void MoveTo(int x, int y) {
    Surface.currentX = x;
    Surface.currentY = y;
}

void MoveRel(int dx, int dy) {
    Surface.currentX += dx;
    Surface.currentY += dy;
}

int CurrentX() { return Surface.currentX; }
int CurrentY() { return Surface.currentY; }
