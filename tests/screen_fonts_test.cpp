// Pixel checks of the two screen fonts: that a text is exactly as wide as the glyphs it
// advances by, that ink stays inside each glyph's box, that the viewport clips text, and
// that the 8 x 8 glyphs keep one baseline and their spacing column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/framebuffer/bitmap_font.h"
#include "platform/framebuffer/stroke_font.h"
#include "platform/framebuffer/stroke_font_internal.h"
#include "platform/framebuffer/surface.h"

namespace {

using Points = std::set<std::pair<int, int>>;

// Every screen pixel (absolute) that differs from `background`.
Points InkedPixels(uint8_t background = 0) {
    Points points;
    // The buffer is read directly as one byte per pixel, rows of ScreenWidth one after another, so
    // a viewport that a test has set neither moves nor hides what is found.
    const uint8_t* pixels = ScreenPixels();
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (pixels[y * ScreenWidth + x] != background) points.insert({x, y});
        }
    }
    return points;
}

// Moves a drawing by whole pixels without drawing it again. Nothing is clipped here, so points may
// land outside a viewport or the screen.
Points Shifted(const Points& points, int dx, int dy) {
    Points shifted;
    for (auto [x, y] : points) shifted.insert({x + dx, y + dy});
    return shifted;
}

// The sides start inverted so that the first point sets all four of them; right and bottom are the
// last inked column and row, not one past them.
struct Box {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
};

// An empty set gives back the inverted box, with left at INT_MAX and right at INT_MIN, so callers
// rule out empty ink before they trust the sides.
Box BoundsOf(const Points& points) {
    Box box;
    for (auto [x, y] : points) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
    }
    return box;
}

// The reset comes first so that the set holds this text alone. It also wipes what the calling test
// drew before, so a test must take its own InkedPixels before it calls this.
Points StrokedInk(int x, int y, std::string_view text, int size) {
    ResetSurface();
    DrawStrokedText(x, y, text, size);
    return InkedPixels();
}

Points BitmapInk(int x, int y, std::string_view text) {
    ResetSurface();
    DrawBitmapText(x, y, text);
    return InkedPixels();
}

std::string PrintableAscii() {
    std::string all;
    for (int c = 32; c <= 126; ++c) all += static_cast<char>(c);
    return all;
}

// Codes that neither font has a glyph for ('~' and '#' have none in the stroked font).
constexpr std::string_view CodesWithoutGlyphs[] = {"\x01", "\x7f", "\x80", "\xff", std::string_view("\0", 1)};

class StrokeFontTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSurface(); }
};

class BitmapFontTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSurface(); }
};

// ---------------------------------------------------------------------------------------
// Stroked font

TEST_F(StrokeFontTest, WidthIsTheSumOfGlyphAdvancesAndGrowsWithSize) {
    // Kept in a named string because the list below holds views: a view of a temporary would
    // dangle once the list is built.
    const std::string all = PrintableAscii();
    const std::string_view texts[] = {"1100", "0.25", "-0.5", "Pass. intensity", "a\x80~b", all};
    for (std::string_view text : texts) {
        // Widths are whole pixels, so neighbouring sizes need not differ; from one size to the
        // next the text must merely not shrink, the last step comparing 12 with 13.
        for (int size = 1; size <= 12; ++size) {
            int sum = 0;
            for (char c : text) sum += StrokedTextWidth(std::string_view(&c, 1), size);
            EXPECT_EQ(StrokedTextWidth(text, size), sum) << text << " at size " << size;
            EXPECT_GE(StrokedTextWidth(text, size + 1), StrokedTextWidth(text, size));
        }
        // Doubling is exact here: with digits 6 wide at size 4, "1100" takes 24 pixels there and
        // 48 at size 8.
        EXPECT_EQ(StrokedTextWidth(text, 8), 2 * StrokedTextWidth(text, 4)) << text;
        EXPECT_GT(StrokedTextWidth(text, 12), StrokedTextWidth(text, 4)) << text;
    }
    EXPECT_EQ(StrokedTextWidth("", 4), 0);
    // Digits line up in columns: every digit advances alike.
    for (char digit = '0'; digit <= '9'; ++digit) {
        EXPECT_EQ(StrokedTextWidth(std::string_view(&digit, 1), 4), 6) << digit;
    }
    EXPECT_GT(StrokedTextHeight(8), StrokedTextHeight(4));
}

TEST_F(StrokeFontTest, EachGlyphStartsWhereThePreviousAdvanceEnds) {
    // The plot centres labels by their width, so the drawn text must advance by exactly it.
    for (int size : {3, 4, 7}) {
        // The 8 is drawn once per size and then slid right by the width of each prefix. At size 4
        // the prefix "10" is 12 wide, so the 8 of "108" must start at x = 42.
        const Points eight = StrokedInk(30, 40, "8", size);
        for (std::string_view prefix : {"1", "10", "0.", "-", "Wi"}) {
            const std::string text = std::string(prefix) + "8";
            const Points whole = StrokedInk(30, 40, text, size);
            const Points prefixInk = StrokedInk(30, 40, prefix, size);
            Points expected = Shifted(eight, StrokedTextWidth(prefix, size), 0);
            // A union of sets, so a pixel that both the prefix and the 8 ink counts once, as it
            // does on the screen.
            expected.insert(prefixInk.begin(), prefixInk.end());
            EXPECT_EQ(whole, expected) << text << " at size " << size;
        }
    }
}

TEST_F(StrokeFontTest, DigitsAreSevenPixelsHighAtSizeFourInsideTheirBox) {
    for (char digit = '0'; digit <= '9'; ++digit) {
        const std::string_view text(&digit, 1);
        const Box ink = BoundsOf(StrokedInk(10, 20, text, 4));
        EXPECT_EQ(ink.top, 20) << digit;
        // Rows 20 to 26 inclusive are the seven. Across, a digit 6 wide at x = 10 may ink columns
        // 10 to 14 and leaves column 15 free.
        EXPECT_EQ(ink.bottom, 26) << digit;
        EXPECT_GE(ink.left, 10) << digit;
        EXPECT_LE(ink.right, 10 + StrokedTextWidth(text, 4) - 2) << digit;  // spacing column
    }
}

TEST_F(StrokeFontTest, EveryGlyphInksInsideItsAdvanceAndLineHeight) {
    for (int size : {2, 3, 4, 6, 8, 13}) {
        for (char c : PrintableAscii()) {
            const std::string_view text(&c, 1);
            const Points ink = StrokedInk(20, 30, text, size);
            // Blank glyphs, such as the space, have no box to measure. The list after the loops
            // makes sure that the characters the plot needs did not slip through here.
            if (ink.empty()) continue;
            const Box box = BoundsOf(ink);
            const int width = StrokedTextWidth(text, size);
            // At size 4 and above a column of spacing stays free after the ink.
            const int lastColumn = 20 + width - (size >= 4 ? 2 : 1);
            // For a glyph 6 wide at size 4 the last column allowed is 20 + 6 - 2 = 24; below size
            // 4 the ink may fill the advance up to its final column.
            EXPECT_GE(box.left, 20) << c << " at size " << size;
            EXPECT_LE(box.right, lastColumn) << c << " at size " << size;
            EXPECT_GE(box.top, 30) << c << " at size " << size;
            EXPECT_LE(box.bottom, 30 + StrokedTextHeight(size) - 1) << c << " at size " << size;
        }
    }
    // The letters and digits that the plot and legend need all have ink.
    for (char c : std::string_view("0123456789.-+,:()AZaz")) {
        EXPECT_FALSE(StrokedInk(0, 0, std::string_view(&c, 1), 4).empty()) << c;
    }
}

TEST_F(StrokeFontTest, DrawsInTheCurrentColourAndLineStyle) {
    SetColour(11);
    DrawStrokedText(5, 5, "1100", 4);
    const Points solid = InkedPixels();
    ASSERT_FALSE(solid.empty());
    for (auto [x, y] : solid) EXPECT_EQ(GetPixel(x, y), 11);

    // Without this reset the dotted text would fall on the solid ink, and the two sets would come
    // out equal in size.
    ResetSurface();
    SetLineStyle(LineStyle::Dotted, LineThickness::Thin);
    DrawStrokedText(5, 5, "1100", 4);
    const Points dotted = InkedPixels();
    EXPECT_LT(dotted.size(), solid.size());
    // Dotting may leave pixels out but not move the strokes, so each dotted pixel has to be one of
    // the solid ones.
    for (const auto& point : dotted) EXPECT_TRUE(solid.count(point));

    ResetSurface();
    SetLineStyle(LineStyle::Solid, LineThickness::Thick);
    DrawStrokedText(5, 5, "1100", 4);
    EXPECT_GT(InkedPixels().size(), solid.size());
}

TEST_F(StrokeFontTest, CodesWithoutGlyphsAdvanceAsASpaceAndDrawNothing) {
    for (std::string_view code : {std::string_view("~"), std::string_view("#")}) {
        EXPECT_EQ(StrokedTextWidth(code, 4), StrokedTextWidth(" ", 4));
        EXPECT_TRUE(StrokedInk(10, 10, code, 4).empty());
    }
    const Points spaced = StrokedInk(10, 10, "a b", 4);
    for (std::string_view code : CodesWithoutGlyphs) {
        // The text is put together in pieces because b is a hex digit: written in one literal,
        // "\x80b" would be read as a single escape. Appending a view also keeps the zero byte,
        // which a C string would end at.
        const std::string text = std::string("a").append(code).append("b");
        EXPECT_EQ(StrokedTextWidth(text, 4), StrokedTextWidth("a b", 4));
        // Equal ink shows that the b lands in the same place as after a space, not merely that the
        // widths agree.
        EXPECT_EQ(StrokedInk(10, 10, text, 4), spaced);
    }
}

TEST_F(StrokeFontTest, ViewportPlacesAndClipsText) {
    // The unclipped label is taken first, at the origin; shifted by the viewport's corner it tells
    // where each pixel belongs on the screen.
    const Points free = StrokedInk(0, 0, "1100", 4);
    ResetSurface();
    // The corners are inclusive: columns 100 to 110 and rows 50 to 53. The last argument turns
    // clipping on.
    SetViewport(100, 50, 110, 53, true);  // cuts the label after 11 columns and 4 rows
    DrawStrokedText(0, 0, "1100", 4);
    Points expected;
    for (auto [x, y] : Shifted(free, 100, 50)) {
        if (x <= 110 && y <= 53) expected.insert({x, y});
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(InkedPixels(), expected);

    ResetSurface();
    // With clipping off the viewport still moves the origin, but the label runs on past its right
    // and bottom edges.
    SetViewport(100, 50, 110, 53, false);
    DrawStrokedText(0, 0, "1100", 4);
    EXPECT_EQ(InkedPixels(), Shifted(free, 100, 50));
}

TEST_F(StrokeFontTest, ExtremeArgumentsDrawSafely) {
    // Sizes below 1 count as size 1, for the width and the height alike.
    EXPECT_EQ(StrokedTextWidth("1100", 0), StrokedTextWidth("1100", 1));
    EXPECT_EQ(StrokedTextWidth("1100", -7), StrokedTextWidth("1100", 1));
    EXPECT_EQ(StrokedTextHeight(0), StrokedTextHeight(1));
    // A width that overflowed int could come out negative; the exact value does not matter here.
    EXPECT_GT(StrokedTextWidth("1100", INT_MAX), 0);
    DrawStrokedText(INT_MAX - 3, INT_MAX - 3, "1100", INT_MAX);
    DrawStrokedText(INT_MIN, INT_MIN, "1100", 4);
    // The 300 digits span 1800 pixels, far too few to reach the screen from this start.
    DrawStrokedText(INT_MIN + 1, 10, std::string(300, '8'), 4);
    // This check has to come before the next draw, since the surface is not reset in between.
    EXPECT_TRUE(InkedPixels().empty());
    // Text that starts far left of the screen still shows the glyphs that reach it.
    DrawStrokedText(-6 * 10, 0, "01234567891", 4);
    // The first ten digits, 6 pixels each, fill x = -60 to -1, so the eleventh glyph starts at x =
    // 0.
    EXPECT_EQ(BoundsOf(InkedPixels()).left, 1);  // the final '1' inks from its column 1
}

// ---------------------------------------------------------------------------------------
// 8 x 8 bitmap font

// The row of glyph pixels at `row`, as drawn at (0, 0): bit 7 is column 0.
int DrawnRow(int row) {
    int bits = 0;
    for (int column = 0; column < BitmapGlyphSize; ++column) {
        // Ink in columns 2 and 3 gives 0x20 | 0x10 = 0x30. Any colour but 0 counts as ink, so the
        // glyph must be drawn on a cleared surface.
        if (GetPixel(column, row) != 0) bits |= 0x80 >> column;
    }
    return bits;
}

TEST_F(BitmapFontTest, GlyphsHaveTheirDesignedPixels) {
    DrawBitmapText(0, 0, "A");
    EXPECT_EQ(DrawnRow(0), 0x30);  // ..##....
    EXPECT_EQ(DrawnRow(1), 0x48);  // .#..#...
    EXPECT_EQ(DrawnRow(4), 0xFC);  // ######..
    EXPECT_EQ(DrawnRow(7), 0x00);

    // The font draws ink alone and leaves the rest of the cell, so without a reset the rows would
    // mix A and g.
    ResetSurface();
    DrawBitmapText(0, 0, "g");     // a descender reaches the bottom row
    EXPECT_EQ(DrawnRow(7), 0x78);  // .####...

    EXPECT_TRUE(BitmapInk(0, 0, " ").empty());
}

TEST_F(BitmapFontTest, DrawsOnlyInkInTheCurrentColourEightPixelsApart) {
    // The whole screen gets a colour other than 0 so that a cell painted with colour 0 would show:
    // it would count as changed and then fail the check for 14.
    SetFillColour(3);
    FillBar(0, 0, ScreenWidth - 1, ScreenHeight - 1);
    SetColour(14);
    DrawBitmapText(10, 5, "AV");
    const Points changed = InkedPixels(3);
    for (auto [x, y] : changed) EXPECT_EQ(GetPixel(x, y), 14);
    // Background pixels inside the glyph cells keep their colour.
    EXPECT_EQ(GetPixel(10, 5), 3);
    // This is column 7, row 7 of the first cell, as (10, 5) is its column 0, row 0. Both must be
    // read before BitmapInk below resets the screen.
    EXPECT_EQ(GetPixel(17, 12), 3);

    Points expected = BitmapInk(10, 5, "A");
    // The second glyph starts at 10 + 8 = 18, one cell to the right of the first.
    const Points v = BitmapInk(18, 5, "V");
    expected.insert(v.begin(), v.end());
    EXPECT_EQ(changed, expected);

    EXPECT_EQ(BitmapTextWidth("AV"), 16);
    EXPECT_EQ(BitmapTextWidth("Pass. intensity"), 8 * 15);
    EXPECT_EQ(BitmapTextWidth(""), 0);
}

TEST_F(BitmapFontTest, CodesOutsidePrintableAsciiAreBlank) {
    const Points spaced = BitmapInk(0, 0, "a b");
    // Where char is signed, \x80 and \xff reach the font as negative values, so the glyph lookup
    // is tried below its range as well as above it.
    for (std::string_view code : CodesWithoutGlyphs) {
        const std::string text = std::string("a").append(code).append("b");
        EXPECT_EQ(BitmapTextWidth(text), 24);
        EXPECT_EQ(BitmapInk(0, 0, text), spaced);
    }
    // 0x1f and 0x7f are the codes just before and just after the printable range 32 to 126.
    EXPECT_TRUE(BitmapInk(0, 0, "\x1f\x7f").empty());
}

TEST_F(BitmapFontTest, GlyphsShareBaselineCapHeightAndSpacingColumn) {
    const std::string_view descenders = "gjpqy,;_";
    const std::string_view smallWithoutAscenders = "acemnorsuvwxz";
    for (char c : PrintableAscii()) {
        const Points ink = BitmapInk(0, 0, std::string_view(&c, 1));
        // The space is the one printable character allowed to be blank in this font; unlike in the
        // stroked font, '~' and '#' must have ink.
        if (c == ' ') continue;
        ASSERT_FALSE(ink.empty()) << c;
        const Box box = BoundsOf(ink);
        if (c != '_') {
            EXPECT_LE(box.right, 6) << c;  // column 7 parts neighbours
        }
        const bool descends = descenders.find(c) != std::string_view::npos;
        // An equality, so it holds both ways: a listed character must reach row 7, and one that is
        // not listed must stay above it.
        EXPECT_EQ(box.bottom == 7, descends) << c;
        const bool letterOrDigit = std::isalnum(static_cast<unsigned char>(c)) != 0;
        if (letterOrDigit) {
            // Letters and digits without a descender stand on row 6, the baseline; punctuation may
            // end higher and is left out.
            EXPECT_EQ(box.bottom, descends ? 7 : 6) << c;
        }
        if (std::isupper(static_cast<unsigned char>(c)) || std::isdigit(c)) {
            // With the baseline on row 6, capitals and digits are seven pixels high, rows 0 to 6;
            // the small letters below take five, rows 2 to 6.
            EXPECT_EQ(box.top, 0) << c;
        }
        if (smallWithoutAscenders.find(c) != std::string_view::npos) {
            EXPECT_EQ(box.top, 2) << c;
        }
    }
}

TEST_F(BitmapFontTest, ViewportPlacesAndClipsText) {
    const Points free = BitmapInk(0, 0, "Art");
    ResetSurface();
    // Columns 200 to 209 are ten: the 8 of the A and the first 2 of the r.
    SetViewport(200, 100, 209, 103, true);  // the first glyph and a bit, top four rows
    DrawBitmapText(0, 0, "Art");
    Points expected;
    for (auto [x, y] : Shifted(free, 200, 100)) {
        if (x <= 209 && y <= 103) expected.insert({x, y});
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(InkedPixels(), expected);

    // Far off-screen positions and long texts draw nothing and do not overflow.
    ResetSurface();
    // The third glyph would start 16 pixels on, which is past INT_MAX, so the position cannot
    // simply be added up in an int.
    DrawBitmapText(INT_MAX - 8, INT_MAX - 8, "Art");
    // The thousand glyphs cover 8000 pixels and still end far left of the screen.
    DrawBitmapText(INT_MIN, 0, std::string(1000, 'W'));
    EXPECT_TRUE(InkedPixels().empty());
}

}  // namespace
