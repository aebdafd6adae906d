// The screen surface and its primitives.
// [SECTION] state   [SECTION] pixel and span writers   [SECTION] settings
// [SECTION] bars and rectangles   [SECTION] lines   [SECTION] pixels and position
#include "platform/framebuffer/surface.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// The colours a freshly opened 16-colour screen shows before the program loads its own.
// clang-format off
constexpr PaletteEntry DefaultPalette[PaletteSize] = {
    {0, 0, 0},   {0, 0, 42},  {0, 42, 0},  {0, 42, 42},  {42, 0, 0},  {42, 0, 42},
    {42, 21, 0}, {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};
// clang-format on

// A 6-bit palette value as 8 bits: round(v x 255 / 63).
uint32_t SixBitToEightBit(uint16_t value) { return ((value & 63u) * 255 + 31) / 63; }

// [SECTION] state
// The rectangle that drawing may touch, in screen coordinates, both corners included.
struct ClipBox {
    int left, top, right, bottom;
};

ClipBox ClipOf(const Viewport& viewport) {
    ClipBox box{0, 0, ScreenWidth - 1, ScreenHeight - 1};
    if (viewport.clip) {
        box.left = std::max(box.left, viewport.left);
        box.top = std::max(box.top, viewport.top);
        box.right = std::min(box.right, viewport.right);
        box.bottom = std::min(box.bottom, viewport.bottom);
    }
    return box;
}

struct SurfaceState {
    uint8_t pixels[ScreenHeight][ScreenWidth] = {};
    PaletteEntry palette[PaletteSize] = {};
    Viewport viewport{};
    uint8_t colour = 15;
    uint8_t fillColour = 15;
    LineStyle lineStyle = LineStyle::Solid;
    LineThickness thickness = LineThickness::Thin;
    int currentX = 0, currentY = 0;     // viewport-relative
    ClipBox clip = ClipOf(Viewport{});  // of the viewport in force
};

SurfaceState Surface;

ClipBox CurrentClip() { return Surface.clip; }

// [SECTION] pixel and span writers
// A run of up to ShortRun pixels that lies wholly inside the clip box is written without a
// loop, the pixels past its end repeating its last one, so that its length, which varies
// from line to line, decides no branch.
constexpr int64_t ShortRun = 4;

// Products of two line spans need more than 64 bits when the end points lie far apart.
__extension__ typedef unsigned __int128 Wide;

// The one place where drawing is clipped: a run of pixels x1..x2 (x1 <= x2) on row y, in
// screen coordinates, against the clip box of the primitive.
[[gnu::always_inline]] inline void WriteScreenSpan(const ClipBox& clip, int64_t y, int64_t x1, int64_t x2,
                                                   uint8_t colour) {
    if (y < clip.top || y > clip.bottom) return;
    if (x1 >= clip.left && x2 <= clip.right && x1 <= x2 && x2 - x1 < ShortRun) {
        uint8_t* const run = &Surface.pixels[y][x1];
        const int64_t last = x2 - x1;
        run[0] = run[std::min<int64_t>(1, last)] = run[std::min<int64_t>(2, last)] = run[last] = colour & 0x0F;
        return;
    }
    x1 = std::max<int64_t>(x1, clip.left);
    x2 = std::min<int64_t>(x2, clip.right);
    if (x1 > x2) return;
    std::memset(&Surface.pixels[y][x1], colour & 0x0F, static_cast<size_t>(x2 - x1 + 1));
}

void WriteScreenPixel(const ClipBox& clip, int64_t x, int64_t y, uint8_t colour) {
    if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
    Surface.pixels[y][x] = colour & 0x0F;
}

// A run of pixels y1..y2 (y1 <= y2) down column x, in screen coordinates, clipped once.
[[gnu::always_inline]] inline void WriteScreenColumn(const ClipBox& clip, int64_t x, int64_t y1, int64_t y2,
                                                     uint8_t colour) {
    if (x < clip.left || x > clip.right) return;
    colour &= 0x0F;
    if (y1 >= clip.top && y2 <= clip.bottom && y1 <= y2 && y2 - y1 < ShortRun) {
        uint8_t* const run = &Surface.pixels[y1][x];
        const int64_t last = (y2 - y1) * ScreenWidth;
        run[0] = run[std::min<int64_t>(ScreenWidth, last)] = run[std::min<int64_t>(2 * ScreenWidth, last)] = run[last] =
            colour;
        return;
    }
    y1 = std::max<int64_t>(y1, clip.top);
    y2 = std::min<int64_t>(y2, clip.bottom);
    for (int64_t y = y1; y <= y2; ++y) Surface.pixels[y][x] = colour;
}

// A single pixel in viewport-relative coordinates.
void WritePixel(const ClipBox& clip, int x, int y, uint8_t colour) {
    WriteScreenPixel(clip, int64_t{x} + Surface.viewport.left, int64_t{y} + Surface.viewport.top, colour);
}

}  // namespace

// [SECTION] settings
void ResetSurface() {
    std::memset(Surface.pixels, 0, sizeof Surface.pixels);
    std::copy(std::begin(DefaultPalette), std::end(DefaultPalette), Surface.palette);
    Surface.viewport = Viewport{};
    Surface.clip = ClipOf(Surface.viewport);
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

uint32_t PaletteRgb(int index) {
    const PaletteEntry entry = GetPaletteEntry(index);
    return SixBitToEightBit(entry.red) << 16 | SixBitToEightBit(entry.green) << 8 | SixBitToEightBit(entry.blue);
}

const uint8_t* ScreenPixels() { return &Surface.pixels[0][0]; }

void SetViewport(int left, int top, int right, int bottom, bool clip) {
    Surface.viewport = Viewport{left, top, right, bottom, clip};
    Surface.clip = ClipOf(Surface.viewport);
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
    // Only the rows inside the clip box are visited, however tall the bar.
    const ClipBox clip = CurrentClip();
    const int64_t top = std::max<int64_t>(int64_t{y1} + Surface.viewport.top, clip.top);
    const int64_t bottom = std::min<int64_t>(int64_t{y2} + Surface.viewport.top, clip.bottom);
    const int64_t left = int64_t{x1} + Surface.viewport.left, right = int64_t{x2} + Surface.viewport.left;
    for (int64_t y = top; y <= bottom; ++y) WriteScreenSpan(clip, y, left, right, Surface.fillColour);
}

void DrawRectangle(int x1, int y1, int x2, int y2) {
    DrawLine(x1, y1, x2, y1);
    DrawLine(x2, y1, x2, y2);
    DrawLine(x2, y2, x1, y2);
    DrawLine(x1, y2, x1, y1);
}

// [SECTION] lines
// A line walks its major axis (the longer of its two spans) one pixel at a time, from the
// end with the smaller major coordinate; at step k its minor coordinate is the one
// nearest to k x minor span / major span, halves going toward that end. So a line has
// the same pixels whichever way it is drawn, and only the steps inside the clip box are
// visited, however far the end points lie off the screen. The dotted pattern (2 on,
// 2 off) counts the points from the line's first end point; a thick line adds one pixel
// on either side across its major axis.
namespace {

// Every line but the solid thin vertical and horizontal ones, out of line so that those
// pay for none of its registers.
[[gnu::noinline]] void DrawAnyLine(int x1, int y1, int x2, int y2) {
    const uint8_t colour = Surface.colour;
    const bool thick = Surface.thickness == LineThickness::Thick;
    const bool dotted = Surface.lineStyle == LineStyle::Dotted;
    const ClipBox clip = CurrentClip();

    if (y1 == y2 && !dotted) {  // a solid horizontal line is a span, three when thick
        const int64_t y = int64_t{y1} + Surface.viewport.top;
        const int64_t left = int64_t{std::min(x1, x2)} + Surface.viewport.left;
        const int64_t right = int64_t{std::max(x1, x2)} + Surface.viewport.left;
        for (int across = thick ? -1 : 0; across <= (thick ? 1 : 0); ++across) {
            WriteScreenSpan(clip, y + across, left, right, colour);
        }
        return;
    }

    const int64_t ax1 = int64_t{x1} + Surface.viewport.left, ay1 = int64_t{y1} + Surface.viewport.top;
    const int64_t ax2 = int64_t{x2} + Surface.viewport.left, ay2 = int64_t{y2} + Surface.viewport.top;
    const bool xMajor = std::abs(ax2 - ax1) >= std::abs(ay2 - ay1);
    int64_t major1 = xMajor ? ax1 : ay1, minor1 = xMajor ? ay1 : ax1;
    int64_t major2 = xMajor ? ax2 : ay2, minor2 = xMajor ? ay2 : ax2;
    const bool reversed = major1 > major2;
    if (reversed) {
        std::swap(major1, major2);
        std::swap(minor1, minor2);
    }
    const int64_t span = major2 - major1;

    // A solid thin line whose minor span is 0 or 1 (nearly every segment of a plotted
    // curve, which moves a pixel or two a step) is one run along its major axis, or two:
    // offset(k) reaches 1 at the first k with 2 k >= span + 1, so the first (span + 2)
    // div 2 points lie at minor1 and the rest at minor2. Each run is clipped once.
    if (!thick && !dotted && std::abs(minor2 - minor1) <= 1) {
        const int64_t split = minor1 == minor2 ? major2 + 1 : major1 + (span + 2) / 2;
        if (xMajor) {
            WriteScreenSpan(clip, minor1, major1, split - 1, colour);
            if (split <= major2) WriteScreenSpan(clip, minor2, split, major2, colour);
        } else {
            WriteScreenColumn(clip, minor1, major1, split - 1, colour);
            if (split <= major2) WriteScreenColumn(clip, minor2, split, major2, colour);
        }
        return;
    }
    const int64_t minorStep = minor2 >= minor1 ? 1 : -1;
    const Wide minorSpan = static_cast<Wide>(minor2 >= minor1 ? minor2 - minor1 : minor1 - minor2);
    const int64_t firstK = std::max<int64_t>(0, (xMajor ? clip.left : clip.top) - major1);
    const int64_t lastK = std::min<int64_t>(span, (xMajor ? clip.right : clip.bottom) - major1);

    // A dotted horizontal or vertical line (the grids) keeps its minor coordinate: only
    // the pattern is tested at each visible step.
    if (!thick && minorSpan == 0) {
        const int64_t minorLow = xMajor ? clip.top : clip.left, minorHigh = xMajor ? clip.bottom : clip.right;
        if (minor1 < minorLow || minor1 > minorHigh || firstK > lastK) return;
        const int64_t major = major1 + firstK;  // the first visible point
        uint8_t* const first = xMajor ? &Surface.pixels[minor1][major] : &Surface.pixels[major][minor1];
        const int64_t stride = xMajor ? 1 : ScreenWidth;
        for (int64_t k = firstK; k <= lastK; ++k) {
            if (((reversed ? span - k : k) & 3) < 2) first[(k - firstK) * stride] = colour;
        }
        return;
    }

    // offset(k) = (2 k minorSpan + span - 1) div (2 span), carried from step to step as a
    // quotient and remainder, so only the first visible step divides. A single point
    // (span 0) has offset 0 throughout.
    const int64_t divisor = 2 * std::max<int64_t>(span, 1);
    const int64_t increment = 2 * static_cast<int64_t>(minorSpan);  // never above divisor
    const int64_t rounding = std::max<int64_t>(span, 1) - 1;
    // A line whose first end point is visible starts at offset(0) = 0 without dividing:
    // rounding is below the divisor.
    int64_t offset = 0, remainder = rounding;
    if (firstK > 0 && span < (int64_t{1} << 30)) {  // the usual case: 64 bits hold the product
        const int64_t first = 2 * firstK * static_cast<int64_t>(minorSpan) + rounding;
        offset = first / divisor;
        remainder = first % divisor;
    } else if (firstK > 0) {
        const Wide first = 2 * static_cast<Wide>(firstK) * minorSpan + static_cast<Wide>(rounding);
        offset = static_cast<int64_t>(first / static_cast<Wide>(divisor));
        remainder = static_cast<int64_t>(first % static_cast<Wide>(divisor));
    }
    for (int64_t k = firstK; k <= lastK; ++k) {
        const int64_t count = reversed ? span - k : k;
        if (!dotted || count % 4 < 2) {
            const int64_t major = major1 + k, minor = minor1 + minorStep * offset;
            if (!thick) {
                WriteScreenPixel(clip, xMajor ? major : minor, xMajor ? minor : major, colour);
            } else if (xMajor) {
                for (int64_t y = minor - 1; y <= minor + 1; ++y) WriteScreenPixel(clip, major, y, colour);
            } else {
                WriteScreenSpan(clip, major, minor - 1, minor + 1, colour);
            }
        }
        remainder += increment;
        if (remainder >= divisor) {
            remainder -= divisor;
            ++offset;
        }
    }
}

}  // namespace

void DrawLine(int x1, int y1, int x2, int y2) {
    // A solid thin vertical line (a single point among them) is a run down its column:
    // the segments of a plotted curve nearly all are, as a step moves the time a fraction
    // of a pixel; most others are horizontal, a run along a row. Checked first, so that
    // the choice between the kinds of line is made the same way nearly every time.
    if (Surface.lineStyle == LineStyle::Solid && Surface.thickness == LineThickness::Thin) {
        if (x1 == x2) {
            WriteScreenColumn(Surface.clip, int64_t{x1} + Surface.viewport.left,
                              int64_t{std::min(y1, y2)} + Surface.viewport.top,
                              int64_t{std::max(y1, y2)} + Surface.viewport.top, Surface.colour);
            return;
        }
        if (y1 == y2) {
            WriteScreenSpan(Surface.clip, int64_t{y1} + Surface.viewport.top,
                            int64_t{std::min(x1, x2)} + Surface.viewport.left,
                            int64_t{std::max(x1, x2)} + Surface.viewport.left, Surface.colour);
            return;
        }
    }
    DrawAnyLine(x1, y1, x2, y2);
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
    const int64_t screenX = int64_t{x} + Surface.viewport.left, screenY = int64_t{y} + Surface.viewport.top;
    if (screenX < 0 || screenX >= ScreenWidth || screenY < 0 || screenY >= ScreenHeight) return 0;
    return Surface.pixels[screenY][screenX];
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
