// The small stroked font: glyphs as polylines on a small integer grid, scaled by size.
// [SECTION] grid and metrics   [SECTION] glyph table   [SECTION] stroke walking
// [SECTION] scaling   [SECTION] operations
#include "platform/framebuffer/stroke_font.h"
#include "platform/framebuffer/stroke_font_internal.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "platform/framebuffer/surface.h"

namespace {

// [SECTION] grid and metrics
// The glyphs are designed on a grid of units: x grows to the right from the glyph's left
// edge, y downward from the cap line. Capitals and digits span rows 0..6 (7 units), small
// letters rise from row 2, the baseline is the bottom of row 6 and descenders reach row 8.
// At size 4 one unit is one pixel, so digits are 7 pixels high; a unit is size / 4 pixels.
constexpr int UnitsPerSize = 4;  // size at which one unit is one pixel
constexpr int BottomRow = 8;     // lowest row a stroke may use (descenders)
constexpr int LineUnits = 10;    // a line of text: rows 0..8 and one row of spacing
constexpr int SpaceAdvance = 4;  // units; also the advance of codes without a glyph
constexpr int MinSize = 1;
constexpr int MaxSize = 256;  // far beyond the screen; keeps the arithmetic small

// [SECTION] glyph table
// A glyph's strokes are polylines: each point is two digits "xy" in units, points of one
// polyline are separated by spaces and polylines by ';'. A polyline of one point is a dot.
// The advance includes one unit of spacing after the ink, which stays in columns
// 0 .. advance - 2 (checked below). Digits share one advance so that numbers line up.
struct StrokeGlyph {
    char code;
    int advance;  // units
    const char* strokes;
};

constexpr StrokeGlyph Glyphs[] = {
    {' ', SpaceAdvance, ""},
    {'!', 2, "00 04;06"},
    {'%', 6, "00 10 11 01 00;05 41;35 45 46 36 35"},
    {'\'', 2, "00 01"},
    {'(', 4, "20 11 15 26"},
    {')', 4, "00 11 15 06"},
    {'+', 6, "03 43;21 25"},
    {',', 3, "16 17 08"},
    {'-', 5, "03 33"},
    {'.', 4, "16"},
    {'/', 5, "06 30"},
    {':', 4, "12;15"},
    {';', 4, "12;15 16 07"},
    {'=', 6, "02 42;04 44"},
    {'?', 6, "01 10 30 41 42 33 23 24;26"},
    {'_', 6, "08 48"},

    {'0', 6, "10 30 41 45 36 16 05 01 10"},
    {'1', 6, "11 20 26;16 36"},
    {'2', 6, "01 10 30 41 42 06 46"},
    {'3', 6, "01 10 30 41 42 33 23;33 44 45 36 16 05"},
    {'4', 6, "36 30 03 04 44"},
    {'5', 6, "40 00 02 32 43 45 36 16 05"},
    {'6', 6, "41 30 10 01 05 16 36 45 44 33 03"},
    {'7', 6, "00 40 41 14 16"},
    {'8', 6, "10 30 41 42 33 13 04 05 16 36 45 44 33;13 02 01 10"},
    {'9', 6, "43 13 02 01 10 30 41 45 36 16 05"},

    {'A', 6, "06 02 20 42 46;04 44"},
    {'B', 6, "06 00 30 41 42 33 03;33 44 45 36 06"},
    {'C', 6, "41 30 10 01 05 16 36 45"},
    {'D', 6, "00 30 41 45 36 06 00"},
    {'E', 6, "40 00 06 46;03 33"},
    {'F', 6, "40 00 06;03 33"},
    {'G', 6, "41 30 10 01 05 16 36 45 43 23"},
    {'H', 6, "00 06;40 46;03 43"},
    {'I', 4, "00 20;10 16;06 26"},
    {'J', 6, "20 40 45 36 16 05"},
    {'K', 6, "00 06;40 13 46;03 13"},
    {'L', 6, "00 06 46"},
    {'M', 6, "06 00 22 40 46"},
    {'N', 6, "06 00;01 45;40 46"},
    {'O', 6, "10 30 41 45 36 16 05 01 10"},
    {'P', 6, "06 00 30 41 42 33 03"},
    {'Q', 6, "10 30 41 44 26 16 05 01 10;24 46"},
    {'R', 6, "06 00 30 41 42 33 03;13 46"},
    {'S', 6, "41 30 10 01 02 13 33 44 45 36 16 05"},
    {'T', 6, "00 40;20 26"},
    {'U', 6, "00 05 16 36 45 40"},
    {'V', 6, "00 04 26 44 40"},
    {'W', 6, "00 06 24 46 40"},
    {'X', 6, "00 01 45 46;40 41 05 06"},
    {'Y', 6, "00 01 23 41 40;23 26"},
    {'Z', 6, "00 40 41 05 06 46"},

    {'a', 6, "12 32 43 46;44 14 05 16 46"},
    {'b', 6, "00 06 36 45 43 32 22 13"},
    {'c', 6, "42 12 03 05 16 46"},
    {'d', 6, "40 46 16 05 03 12 22 33"},
    {'e', 6, "04 44 43 32 12 03 05 16 46"},
    {'f', 6, "16 11 20 30 41;02 32"},
    {'g', 6, "42 47 38 18 07;42 12 03 05 16 46"},
    {'h', 6, "00 06;13 22 32 43 46"},
    {'i', 4, "10;02 12 16;06 26"},
    {'j', 5, "30;22 32 37 28 18 07"},
    {'k', 5, "00 06;32 14 36;04 14"},
    {'l', 4, "00 10 16;06 26"},
    {'m', 6, "02 06;03 12 23 26;23 32 43 46"},
    {'n', 6, "02 06;13 22 32 43 46"},
    {'o', 6, "12 32 43 45 36 16 05 03 12"},
    {'p', 6, "02 08;13 22 32 43 45 36 06"},
    {'q', 6, "42 48;33 22 12 03 05 16 46"},
    {'r', 6, "02 06;13 22 32 43"},
    {'s', 6, "42 12 03 14 34 45 36 06"},
    {'t', 5, "10 15 26 36;02 32"},
    {'u', 6, "02 05 16 26 35;42 46"},
    {'v', 6, "02 04 26 44 42"},
    {'w', 6, "02 05 16 25 36 45 42;23 25"},
    {'x', 6, "02 46;42 06"},
    {'y', 6, "02 05 16 46;42 47 38 18 07"},
    {'z', 6, "02 42 06 46"},
};

constexpr int GlyphCount = static_cast<int>(std::size(Glyphs));
constexpr int CodeCount = 128;  // the table covers 7-bit codes; all others are blanks

// [SECTION] stroke walking
constexpr bool IsGridDigit(char c) { return c >= '0' && c <= '9'; }

// Calls segment(x1, y1, x2, y2) for every stroke segment of `strokes`, in units; a dot is
// a segment from a point to itself. Returns false when the text is not well formed.
template <typename Segment>
constexpr bool WalkStrokes(const char* strokes, Segment segment) {
    bool havePoint = false, drewFromPoint = false;
    int lastX = 0, lastY = 0;
    const char* c = strokes;
    while (true) {
        if (*c == '\0' || *c == ';') {
            if (havePoint && !drewFromPoint) segment(lastX, lastY, lastX, lastY);
            if (*c == '\0') return true;
            havePoint = drewFromPoint = false;
            ++c;
        } else if (*c == ' ') {
            ++c;
        } else if (IsGridDigit(c[0]) && IsGridDigit(c[1])) {
            const int x = c[0] - '0', y = c[1] - '0';
            if (havePoint) {
                segment(lastX, lastY, x, y);
                drewFromPoint = true;
            }
            havePoint = true;
            lastX = x;
            lastY = y;
            c += 2;
        } else {
            return false;
        }
    }
}

// Every glyph parses, keeps its ink left of its spacing column and above the bottom row,
// and appears once; a broken entry stops the build instead of drawing garbage.
constexpr bool GlyphTableIsSound() {
    bool seen[CodeCount] = {};
    for (const StrokeGlyph& glyph : Glyphs) {
        const auto code = static_cast<unsigned char>(glyph.code);
        if (code >= CodeCount || seen[code] || glyph.advance < 1) return false;
        seen[code] = true;
        bool inside = true;
        const bool parsed = WalkStrokes(glyph.strokes, [&](int x1, int y1, int x2, int y2) {
            inside = inside && std::max(x1, x2) <= glyph.advance - 2 && std::max(y1, y2) <= BottomRow;
        });
        if (!parsed || !inside) return false;
    }
    return true;
}
static_assert(GlyphTableIsSound(), "a stroke glyph is malformed or leaves its box");

// Index into Glyphs by character code, -1 where there is no glyph.
constexpr std::array<int8_t, CodeCount> GlyphIndex = [] {
    std::array<int8_t, CodeCount> index{};
    index.fill(-1);
    for (int i = 0; i < GlyphCount; ++i) {
        index[static_cast<unsigned char>(Glyphs[i].code)] = static_cast<int8_t>(i);
    }
    return index;
}();

const StrokeGlyph* FindGlyph(char code) {
    const auto c = static_cast<unsigned char>(code);
    if (c >= CodeCount || GlyphIndex[c] < 0) return nullptr;
    return &Glyphs[GlyphIndex[c]];
}

int AdvanceUnits(char code) {
    const StrokeGlyph* glyph = FindGlyph(code);
    return glyph != nullptr ? glyph->advance : SpaceAdvance;
}

// [SECTION] scaling
// Sizes below 1 draw and measure as size 1, sizes above MaxSize as MaxSize.
int ClampSize(int size) { return std::clamp(size, MinSize, MaxSize); }

// Units to pixels, rounded half up: round(units x size / 4).
int64_t UnitsToPixels(int64_t units, int size) { return (units * size + UnitsPerSize / 2) / UnitsPerSize; }

// Every glyph advances by a whole number of pixels, so the width of a text is exactly
// the sum of its glyphs' advances and the width of two texts is the sum of their widths.
int64_t AdvancePixels(char code, int size) { return UnitsToPixels(AdvanceUnits(code), size); }

// Strokes stay one pixel wide at every size, but a lone point grows a little with the
// size so that points, colons and the dot of i stay visible in large text: a square of
// this side with its top-left pixel on the point, which keeps it inside the glyph's box.
int DotSidePixels(int size) { return std::max(1, size / 6); }

void DrawDot(int x, int y, int side) {
    for (int row = 0; row < side; ++row) DrawLine(x, y + row, x + side - 1, y + row);
}

void DrawGlyph(int left, int top, const StrokeGlyph& glyph, int size) {
    const auto column = [&](int gridX) { return left + static_cast<int>(UnitsToPixels(gridX, size)); };
    const auto row = [&](int gridY) { return top + static_cast<int>(UnitsToPixels(gridY, size)); };
    WalkStrokes(glyph.strokes, [&](int x1, int y1, int x2, int y2) {
        if (x1 == x2 && y1 == y2) {
            DrawDot(column(x1), row(y1), DotSidePixels(size));
        } else {
            DrawLine(column(x1), row(y1), column(x2), row(y2));
        }
    });
}

}  // namespace

// [SECTION] operations
void DrawStrokedText(int x, int y, std::string_view text, int size) {
    size = ClampSize(size);
    const Viewport viewport = GetViewport();
    // Text wholly above or below the screen draws nothing, and glyphs wholly left or right
    // of it are skipped; so every coordinate handed to DrawLine stays near the screen.
    const int64_t screenTop = int64_t{viewport.top} + y;
    if (screenTop >= ScreenHeight || screenTop + UnitsToPixels(LineUnits, size) < 0) return;

    int64_t left = x;  // viewport-relative left edge of the next glyph
    for (char code : text) {
        const int64_t advance = AdvancePixels(code, size);
        const int64_t screenLeft = viewport.left + left;
        if (screenLeft >= ScreenWidth) break;  // this glyph and all after it are off the right
        const StrokeGlyph* glyph = FindGlyph(code);
        if (glyph != nullptr && screenLeft + advance > 0) {
            DrawGlyph(static_cast<int>(left), y, *glyph, size);
        }
        left += advance;
    }
}

int StrokedTextWidth(std::string_view text, int size) {
    size = ClampSize(size);
    int64_t width = 0;
    for (char code : text) width += AdvancePixels(code, size);
    return static_cast<int>(std::min<int64_t>(width, INT_MAX));
}

// For the tests: pixels of a line of text.
int StrokedTextHeight(int size) { return static_cast<int>(UnitsToPixels(LineUnits, ClampSize(size))); }
