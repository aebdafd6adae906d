#include "printing/printer_page.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "platform/processes/memory.h"
#include "platform/processes/memory_internal.h"
#include "printing/printer_page_internal.h"
#include "test_support.h"

namespace {

using Dot = std::pair<int, int>;  // absolute (x, y)
using Dots = std::set<Dot>;

// The page the program uses: mode 2, format 1 (944 x 1559 dots, 17 strips per block).
class PrinterPageTest : public ::testing::Test {
protected:
    void SetUp() override { SetUpStandardPage(page); }
    void TearDown() override { FailAllocationsAfter(-1); }
    PrinterPage page;
};

// Every black dot of the absolute box (x1, y1)-(x2, y2).
Dots DotsIn(const PrinterPage& page, int x1, int y1, int x2, int y2) {
    Dots dots;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (PageDot(page, x, y)) dots.insert({x, y});
        }
    }
    return dots;
}

Dots Box(int x1, int y1, int x2, int y2) {
    Dots dots;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) dots.insert({x, y});
    }
    return dots;
}

// The number of set bits in every byte of every block, stored strips or not.
int SetBitsOnPage(const PrinterPage& page) {
    int bits = 0;
    for (int block = 0; block < MaxPageBlocks; ++block) {
        for (int offset = 0; offset < PageBlockBytes; ++offset) {
            bits += __builtin_popcount(PageByte(page, block, offset));
        }
    }
    return bits;
}

TEST_F(PrinterPageTest, DotsLandInTheInterleavedStripLayout) {
    struct Case {
        int x, y, block, offset;
        uint8_t mask;
    };
    // clang-format off
    const Case cases[] = {
        {5, 5, 0, 1 * 944 + 5, 0x20},        // odd row 5: line 1 of strip 0, bit 5
        {1, 16, 0, 2 * 944 + 1, 0x80},       // the first row of strip 1: line 2, bit 7
        {10, 300, 1, 1898, 0x02},            // block 1 (rows 272..543), strip 1, row 12: bit 1
        {943, 1558, 5, 24 * 944 + 943, 0x10},// the last stored dot of the page
        {7, 271, 0, 33 * 944 + 7, 0x01},     // the last row of block 0: line 33, bit 0
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dot (" << c.x << ", " << c.y << ")");
        ClearPage(page);
        PutPagePixel(page, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 1);
        EXPECT_EQ(PageByte(page, c.block, c.offset), c.mask);
        EXPECT_EQ(SetBitsOnPage(page), 1);
        EXPECT_TRUE(PageDot(page, c.x, c.y));
    }
}

TEST_F(PrinterPageTest, PrintingReadsStoredLinesStraightFromTheBlocks) {
    PutPagePixel(page, 10, 300, 1);
    const uint8_t* line = PageLineBytes(page, 1, 2);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line[10], 0x02);
    EXPECT_EQ(PageLineBytes(page, 1, 2 * GroupsPerBlock(page)), nullptr);  // past the block's strips
    EXPECT_EQ(PageLineBytes(page, MaxPageBlocks, 0), nullptr);
}

TEST_F(PrinterPageTest, ColumnZeroRowZeroAndColumnPageWidthAreNeverStored) {
    PutPagePixel(page, 0, 5, 1);
    PutPagePixel(page, 5, 0, 1);
    PutPagePixel(page, -3, 5, 1);
    // Inside the full-page window but without a byte: dropped, not written into the next line.
    PutPagePixel(page, 944, 5, 1);
    PutPagePixel(page, 945, 5, 1);
    EXPECT_EQ(SetBitsOnPage(page), 0);
}

TEST_F(PrinterPageTest, OddInksSetAndEvenInksClear) {
    const struct {
        uint8_t ink;
        bool black;
    } cases[] = {{1, true}, {0, false}, {3, true}, {2, false}, {255, true}, {254, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ink " << int(c.ink));
        PutPagePixel(page, 5, 5, c.black ? 0 : 1);  // start from the opposite
        PutPagePixel(page, 5, 5, c.ink);
        EXPECT_EQ(PageDot(page, 5, 5), c.black);
    }
}

TEST_F(PrinterPageTest, ThinLinesAreRunsOnARealSlope) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        Dots expected;
    };
    const Case cases[] = {
        {"flat", 10, 10, 20, 12,
         [] {
             Dots d = Box(10, 10, 12, 10);
             d.merge(Box(13, 11, 16, 11));
             d.merge(Box(17, 12, 20, 12));
             return d;
         }()},
        {"steep", 10, 10, 12, 20,
         [] {
             Dots d = Box(10, 10, 10, 12);
             d.merge(Box(11, 13, 11, 16));
             d.merge(Box(12, 17, 12, 20));
             return d;
         }()},
        {"diagonal", 5, 5, 8, 8, {{5, 5}, {6, 6}, {7, 7}, {8, 8}}},
        {"one dot", 30, 30, 30, 30, {{30, 30}}},
        {"horizontal", 30, 5, 25, 5, Box(25, 5, 30, 5)},
        {"vertical", 3, 40, 3, 35, Box(3, 35, 3, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearPage(page);
        SetPagePenWidth(page, 0);
        DrawPageLine(page, static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1), static_cast<int16_t>(c.x2),
                     static_cast<int16_t>(c.y2));
        EXPECT_EQ(DotsIn(page, 0, 0, 50, 50), c.expected);
    }
}

TEST_F(PrinterPageTest, ThePenIsASquareOfWidthPlusOneDots) {
    const struct {
        uint8_t width;
        Dots expected;
    } cases[] = {
        {0, {{50, 50}}},
        {1, Box(50, 50, 51, 51)},
        {2, Box(49, 49, 51, 51)},
        {3, Box(49, 49, 52, 52)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pen width " << int(c.width));
        ClearPage(page);
        SetPagePenWidth(page, c.width);
        DrawPageLine(page, 50, 50, 50, 50);
        EXPECT_EQ(DotsIn(page, 40, 40, 60, 60), c.expected);
    }
}

// A wide pen draws the thin line once at every offset of its square; a horizontal or
// vertical line does it as one box, a slanted one as the runs of all offsets joined. Every pen on lines of every
// direction, in both inks, reaching over the window's edges (and its relative row and column 0), must give the dots of
// the thin lines drawn offset by offset.
TEST_F(PrinterPageTest, AWidePenDrawsTheThinLineAtEveryOffsetOfItsSquare) {
    const struct {
        int16_t x1, y1, x2, y2;
    } lines[] = {{40, 30, 40, 30}, {40, 30, 40, 45}, {40, 45, 40, 30}, {12, 30, 60, 30}, {60, 31, 12, 31},
                 {40, 30, 41, 36}, {41, 36, 40, 30}, {20, 20, 60, 27}, {1, 1, 1, 20},    {1, 5, 30, 5},
                 {0, 0, 0, 0},     {78, 50, 78, 70}, {50, 58, 70, 58}, {75, 55, 79, 59}, {-2, -3, 1, 4},
                 {5, 50, 7, 1},    {60, 5, 2, 8},    {3, 2, 45, 58},   {2, 40, 70, 20}};
    // A window whose right and bottom edges (80, 60 relative) cut some of the lines.
    const int16_t left = 100, top = 200, right = 180, bottom = 260;
    for (const auto& line : lines) {
        for (const uint8_t width : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
            for (const uint8_t ink : {uint8_t{1}, uint8_t{0}}) {
                SCOPED_TRACE(::testing::Message() << line.x1 << "," << line.y1 << " - " << line.x2 << "," << line.y2
                                                  << ", pen " << int(width) << ", ink " << int(ink));
                const auto drawWithPen = [&](bool offsetByOffset) {
                    ClearPage(page);
                    SetFullPageWindow(page);
                    SetPageInk(page, 1);
                    if (ink == 0) FillPageBox(page, 90, 190, 190, 270);  // white dots show on black
                    SetPageWindow(page, left, top, right, bottom);
                    SetPageInk(page, ink);
                    if (!offsetByOffset) {
                        SetPagePenWidth(page, width);
                        DrawPageLine(page, line.x1, line.y1, line.x2, line.y2);
                        return DotsIn(page, 90, 190, 190, 270);
                    }
                    SetPagePenWidth(page, 0);
                    for (int i = -(width / 2); i <= (width + 1) / 2; ++i) {
                        for (int j = -(width / 2); j <= (width + 1) / 2; ++j) {
                            DrawPageLine(page, static_cast<int16_t>(line.x1 + i), static_cast<int16_t>(line.y1 + j),
                                         static_cast<int16_t>(line.x2 + i), static_cast<int16_t>(line.y2 + j));
                        }
                    }
                    return DotsIn(page, 90, 190, 190, 270);
                };
                EXPECT_EQ(drawWithPen(false), drawWithPen(true));
            }
        }
    }
}

TEST_F(PrinterPageTest, BoxesAndRectanglesIncludeBothCorners) {
    FillPageBox(page, 12, 8, 10, 6);
    EXPECT_EQ(DotsIn(page, 0, 0, 30, 30), Box(10, 6, 12, 8));

    SetPageInk(page, 0);
    FillPageBox(page, 11, 7, 11, 7);  // white ink clears
    EXPECT_EQ(DotsIn(page, 0, 0, 30, 30).count({11, 7}), 0u);

    ClearPage(page);
    SetPageInk(page, 1);
    DrawPageRectangle(page, 20, 20, 24, 23);
    Dots outline = Box(20, 20, 24, 23);
    for (const Dot& inside : Box(21, 21, 23, 22)) outline.erase(inside);
    EXPECT_EQ(DotsIn(page, 0, 0, 40, 40), outline);
}

TEST_F(PrinterPageTest, TheWindowTakesAnyCornersAndClipsItsEdges) {
    SetPageWindow(page, 100, 80, 20, 10);
    EXPECT_EQ(PageWindowWidth(page), 80);
    EXPECT_EQ(PageWindowHeight(page), 70);
    PutPagePixel(page, 80, 70, 1);  // the bottom-right corner of the window
    PutPagePixel(page, 81, 70, 1);  // right of it
    PutPagePixel(page, 80, 71, 1);  // below it
    PutPagePixel(page, 1, 1, 1);    // the first drawable dot
    PutPagePixel(page, 0, 1, 1);    // relative column 0
    EXPECT_EQ(DotsIn(page, 0, 0, 120, 100), (Dots{{100, 80}, {21, 11}}));

    // A box and a line far beyond the window are cut to it.
    ClearPage(page);
    FillPageBox(page, -32768, -32768, 32767, 32767);
    EXPECT_EQ(DotsIn(page, 0, 0, 120, 100), Box(21, 11, 100, 80));
    ClearPage(page);
    DrawPageLine(page, -32768, 5, 32767, 5);
    EXPECT_EQ(DotsIn(page, 0, 0, 120, 100), Box(21, 15, 100, 15));
}

TEST_F(PrinterPageTest, PaperFormatsSizeThePageAtMode2) {
    const struct {
        uint8_t format;
        int width, height, groups;
    } cases[] = {{1, 944, 1559, 17}, {2, 1355, 1065, 12}, {3, 675, 1065, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "format " << int(c.format));
        SetPaperFormat(page, c.format);
        EXPECT_EQ(PageWidth(page), c.width);
        EXPECT_EQ(PageHeight(page), c.height);
        EXPECT_EQ(GroupsPerBlock(page), c.groups);
        EXPECT_EQ(PageWindowWidth(page), c.width);  // the full-page window
        EXPECT_EQ(PageWindowHeight(page), c.height);
        // The last row of the window lies inside the seven blocks of mode 2.
        PutPagePixel(page, 1, static_cast<int16_t>(c.height), 1);
        EXPECT_TRUE(PageDot(page, 1, c.height));
        ClearPage(page);
    }
}

TEST_F(PrinterPageTest, ClearPageAlsoClearsBytesBeyondTheStrips) {
    // Format 2 stores 2 x 12 x 1355 = 32520 bytes of a block, format 1 only 32096: fill
    // the larger layout, then clear under the smaller one.
    SetPaperFormat(page, 2);
    FillPageBox(page, 0, 0, 1355, 1065);
    EXPECT_NE(PageByte(page, 0, 32519), 0);
    SetPaperFormat(page, 1);
    ClearPage(page);
    EXPECT_EQ(SetBitsOnPage(page), 0);
}

TEST_F(PrinterPageTest, TheCursorWrapsAroundAt16Bits) {
    MovePageTo(page, 32767, 5);
    MovePageRel(page, 1, -10);
    EXPECT_EQ(PageX(page), -32768);
    EXPECT_EQ(PageY(page), -5);
    FillPageBox(page, 1, 1, 5, 5);  // drawing leaves the cursor alone
    EXPECT_EQ(PageX(page), -32768);
}

// Each page is its own: the window, ink, pen and cursor set on one leave another as it
// was, what is drawn into one is in no other, and a page moved elsewhere takes its dots.
TEST_F(PrinterPageTest, EveryPageKeepsItsOwnDotsSettingsAndCursor) {
    PrinterPage other;
    SetUpProgramPage(other);
    SetPageWindow(page, 100, 100, 200, 200);
    SetPageInk(page, 0);
    SetPagePenWidth(page, 2);
    MovePageTo(page, 7, 9);
    DrawPageLine(other, 10, 10, 10, 10);  // the full page window, ink 1, a pen of one dot
    EXPECT_EQ(DotsIn(other, 0, 0, 20, 20), Box(10, 10, 10, 10));
    EXPECT_EQ(SetBitsOnPage(page), 0);
    EXPECT_EQ(PageX(other), 0);
    EXPECT_EQ(PageWindowWidth(other), PageWidth(other));
    const PrinterPage moved = std::move(other);
    EXPECT_TRUE(PageDot(moved, 10, 10));
    EXPECT_EQ(PageX(page), 7);
}

TEST_F(PrinterPageTest, APageWithoutBlocksDrawsNothing) {
    ReleasePage(page);  // the program's page of SetUp, its blocks given back
    PutPagePixel(page, 5, 5, 1);
    DrawPageLine(page, 1, 1, 900, 1500);
    EXPECT_FALSE(PageDot(page, 5, 5));
    EXPECT_EQ(PageLineBytes(page, 0, 0), nullptr);
}

TEST_F(PrinterPageTest, AllocationNeedsEveryBlockOfTheMode) {
    page = PrinterPage{};
    FailAllocationsAfter(7);  // mode 2 takes seven blocks, block 6 never addressed
    SetUpProgramPage(page);
    PutPagePixel(page, 10, 300, 1);
    EXPECT_TRUE(PageDot(page, 10, 300));
}

// Boxes are written a row of bytes at a time: each must give exactly the dots that the
// clipping rules allow, one by one, at every edge of the window, of the stored raster
// (column PageWidth, rows below the seventh block, negative columns and rows) and across
// the strips and blocks, in both inks.
TEST_F(PrinterPageTest, BoxesGiveTheDotsOfTheClippingRulesAtEveryEdge) {
    const struct Case {
        const char* what;
        int16_t left, top, right, bottom;  // the window, absolute
        int x1, y1, x2, y2;                // the box, relative
    } cases[] = {
        {"inside one strip", 0, 0, 944, 1559, 3, 2, 40, 9},
        {"relative column and row 0 left out", 0, 0, 944, 1559, -4, -4, 6, 6},
        {"the window's right and bottom edges", 20, 30, 100, 90, -100, -100, 100, 100},
        {"column PageWidth has no byte", 0, 0, 944, 1559, 930, 5, 960, 7},
        {"a window left of and above the page", -9, -7, 30, 20, -50, -50, 50, 50},
        {"across strips and the block boundary at row 272", 0, 0, 944, 1559, 8, 250, 12, 300},
        {"rows below the stored raster", 0, 1800, 944, 2100, 1, 1, 20, 300},
        {"the whole page", 0, 0, 944, 1559, -32768, -32768, 32767, 32767},
        {"an empty window", 50, 50, 50, 50, 0, 0, 10, 10},
    };
    const int storedRows = 7 * 16 * GroupsPerBlock(page);
    // Every stored dot of the page, row by row, read one by one.
    auto dotsOfThePage = [&] {
        std::vector<uint8_t> dots(static_cast<size_t>(944 * storedRows));
        for (int Y = 0; Y < storedRows; ++Y)
            for (int X = 0; X < 944; ++X) dots[static_cast<size_t>(Y * 944 + X)] = PageDot(page, X, Y);
        return dots;
    };
    for (const Case& c : cases) {
        for (const uint8_t ink : {uint8_t{1}, uint8_t{0}}) {
            SCOPED_TRACE(::testing::Message() << c.what << ", ink " << int(ink));
            SetFullPageWindow(page);
            SetPageInk(page, 1);
            if (ink == 0) FillPageBox(page, 0, 0, 944, 1559);  // white dots show on a black page
            std::vector<uint8_t> expected = dotsOfThePage();
            SetPageWindow(page, c.left, c.top, c.right, c.bottom);
            SetPageInk(page, ink);
            FillPageBox(page, static_cast<int16_t>(c.x2), static_cast<int16_t>(c.y2), static_cast<int16_t>(c.x1),
                        static_cast<int16_t>(c.y1));
            // The dots the box may reach, relative (x, y) to absolute (left + x, top + y).
            for (int y = std::max(c.y1, 1); y <= std::min(c.y2, c.bottom - c.top); ++y) {
                for (int x = std::max(c.x1, 1); x <= std::min(c.x2, c.right - c.left); ++x) {
                    const int X = c.left + x, Y = c.top + y;
                    if (X >= 0 && X < 944 && Y >= 0 && Y < storedRows) expected[static_cast<size_t>(Y * 944 + X)] = ink;
                }
            }
            const std::vector<uint8_t> drawn = dotsOfThePage();
            EXPECT_EQ(std::mismatch(drawn.begin(), drawn.end(), expected.begin()).first - drawn.begin(),
                      drawn.end() - drawn.begin())
                << "the first dot that differs, as Y x 944 + X";
            // Nothing is written outside the stored strips either.
            EXPECT_EQ(SetBitsOnPage(page), std::count(drawn.begin(), drawn.end(), 1));
            ClearPage(page);
        }
    }
}

// The texts and dotted grids of the page are drawn dot by dot: every dot of a box put
// one by one must give the box, wherever it reaches over the window, the raster and the
// block boundary, in both inks.
TEST_F(PrinterPageTest, DotsPutOneByOneGiveTheirBox) {
    const struct Case {
        const char* what;
        int16_t left, top, right, bottom;  // the window, absolute
        int x1, y1, x2, y2;                // the box, relative
    } cases[] = {
        {"relative column and row 0 left out", 0, 0, 944, 1559, -3, -3, 5, 5},
        {"the window's right and bottom edges", 20, 30, 100, 90, 70, 50, 90, 70},
        {"column PageWidth has no byte", 0, 0, 944, 1559, 938, 5, 950, 8},
        {"a window left of and above the page", -9, -7, 30, 20, -2, -2, 14, 12},
        {"across the block boundary at row 272", 0, 0, 944, 1559, 8, 265, 12, 280},
        {"rows below the stored raster", 0, 1540, 944, 2100, 1, 1, 6, 40},
    };
    for (const Case& c : cases) {
        for (const uint8_t ink : {uint8_t{1}, uint8_t{0}}) {
            SCOPED_TRACE(::testing::Message() << c.what << ", ink " << int(ink));
            const auto draw = [&](bool dotByDot) {
                ClearPage(page);
                SetFullPageWindow(page);
                SetPageInk(page, 1);
                if (ink == 0) FillPageBox(page, 0, 0, 944, 1559);
                SetPageWindow(page, c.left, c.top, c.right, c.bottom);
                SetPageInk(page, ink);
                if (dotByDot) {
                    for (int y = c.y1; y <= c.y2; ++y)
                        for (int x = c.x1; x <= c.x2; ++x)
                            PutPagePixel(page, static_cast<int16_t>(x), static_cast<int16_t>(y), ink);
                } else {
                    FillPageBox(page, static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1),
                                static_cast<int16_t>(c.x2), static_cast<int16_t>(c.y2));
                }
                std::vector<uint8_t> bytes;
                for (int block = 0; block < MaxPageBlocks; ++block)
                    for (int offset = 0; offset < PageBlockBytes; ++offset)
                        bytes.push_back(PageByte(page, block, offset));
                return bytes;
            };
            EXPECT_TRUE(draw(true) == draw(false));
        }
    }
}

// A row copied as packed bits: dot x at bit 7 - x mod 8 of byte x div 8, exactly
// (PageWidth + 7) / 8 bytes, the bits past the right edge 0; on each paper format, so the
// right edge falls inside a byte (1355 and 675 dots) and on a byte boundary (944).
TEST_F(PrinterPageTest, RowsCopiedAsPackedBitsMatchTheirDots) {
    for (const uint8_t format : {uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
        SCOPED_TRACE(::testing::Message() << "format " << int(format));
        SetPaperFormat(page, format);
        const int width = PageWidth(page), bytes = (width + 7) / 8;
        // Every dot of the rightmost column and of column 0, and a pattern that differs
        // from row to row and from bit to bit.
        SetPageWindow(page, -1, -1, static_cast<int16_t>(width), static_cast<int16_t>(PageHeight(page)));
        for (int y = 0; y < PageHeight(page); ++y) {
            PutPagePixel(page, static_cast<int16_t>(width), static_cast<int16_t>(y + 1), 1);
            PutPagePixel(page, 1, static_cast<int16_t>(y + 1), 1);
            for (int x = y % 13; x < width; x += 5 + y % 3) {
                PutPagePixel(page, static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1), 1);
            }
        }
        std::vector<uint8_t> packed(static_cast<size_t>(bytes) + 1);
        int wrongBits = 0;
        for (int y = -1; y <= PageHeight(page); ++y) {
            std::fill(packed.begin(), packed.end(), 0xA5);  // what the copy must overwrite
            CopyPageRow(page, y, packed.data());
            for (int x = 0; x < 8 * bytes; ++x) {
                const bool dot = (packed[x / 8] >> (7 - x % 8)) & 1;
                wrongBits += dot != (x < width && PageDot(page, x, y));
            }
            ASSERT_EQ(packed[bytes], 0xA5) << "row " << y << ": nothing past the row's bytes";
        }
        EXPECT_EQ(wrongBits, 0);
        std::vector<uint8_t> row(static_cast<size_t>(bytes));
        CopyPageRow(page, 5, row.data());
        EXPECT_EQ(row[0] & 0x80, 0x80) << "column 0";
        EXPECT_EQ(row[(width - 1) / 8] >> (7 - (width - 1) % 8) & 1, 1) << "the rightmost column";
        ClearPage(page);
    }
}

TEST(PrinterPageDeathTest, AMissingBlockEndsTheProgramWithStatus2) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the message goes to the text console
            PrinterPage page;
            FailAllocationsAfter(6);
            SetUpProgramPage(page);
        },
        ::testing::ExitedWithCode(2), "PAPER -- Sorry\\. You have not enough memory\\.");
}

}  // namespace
