#pragma once
// The printer page: an off-screen raster of one bit per dot at the printer's resolution,
// sized from a paper format and held in blocks of 32768 bytes in the printer's own column
// format, so that printing sends the stored bytes without any conversion.
//
// RASTER LAYOUT (K = GroupsPerBlock, W = PageWidth, R = 16 x K rows per block)
//  - Block b holds the rows b x R .. b x R + R - 1; row r of a block is row q = r mod 16
//    of strip r div 16.
//  - Strip g is two stored lines of W bytes: line 2g holds its even rows, line 2g + 1 its
//    odd rows. Line l starts at byte l x W of the block; byte X of a line is column X.
//  - Row q of a strip is bit 7 - (q div 2) of its byte: bit 7 (128) is the topmost dot.
//  - A block uses 2 x K x W bytes; the rest of its 32768 bytes is never addressed.
//
// COORDINATE RULES
//  - Columns grow to the right, rows downward; absolute (0, 0) is the page's top-left dot.
//  - Every drawing coordinate is relative to the top-left corner (left, top) of the page
//    window and is a 16-bit signed number.
//  - A dot (x, y) is stored only if x >= 1, y >= 1, left + x <= right and top + y <= bottom:
//    relative column 0 and row 0 are NEVER drawn. Dots off the stored raster (absolute
//    column PageWidth, for one) are dropped too.
//  - Boxes include BOTH corners; lines include BOTH end points.

#include <cstdint>
#include <memory>

constexpr int PageBlockBytes = 32768;  // one block of the raster
constexpr int MaxPageBlocks = 20;      // the most that any resolution mode uses

// A block of the raster, given back to the allocator (platform/processes/memory.h) when
// its page lets it go.
struct PageBlockRelease {
    void operator()(uint8_t* block) const;
};
using PageBlock = std::unique_ptr<uint8_t[], PageBlockRelease>;

struct PageWindowBox {
    int16_t left = 0, top = 0, right = 0, bottom = 0;  // absolute, both edges drawable
};

// One printer page: its raster, its size, the window and pen that drawing uses, and the
// cursor of its texts. The program keeps one in its state; a page owns its blocks, so it
// can be moved but not copied. Read and change it through the operations below.
struct PrinterPage {
    PageBlock PageBlocks[MaxPageBlocks];  // entries above HighestBlock stay empty
    uint8_t HighestBlock = 0;             // the last block that SetUpProgramPage obtains
    uint8_t HorizontalDpi = 0;
    uint8_t VerticalDpi = 0;
    double PaperWidthCm = 0;
    double PaperHeightCm = 0;
    int16_t PageWidth = 0;  // dots; also the bytes of a stored line
    int16_t PageHeight = 0;
    int GroupsPerBlock = 0;   // 16-row strips per block
    uint64_t BlockOfRow = 0;  // 2^32 div (16 x GroupsPerBlock) + 1: see the dot writer
    PageWindowBox PageWindow;
    uint8_t PageInk = 1;  // ink 1, pen 0, cursor (0, 0), no blocks: a fresh page
    uint8_t PagePenWidth = 0;
    int16_t PageCursorX = 0;
    int16_t PageCursorY = 0;
};

// Set-up: a fresh PrinterPage, then SetUpProgramPage; its blocks go back with it.
void ReleasePage(PrinterPage& page);  // gives every block back
// The page the program prints: mode 2 (120 x 144 dots per inch), format 1, allocated
// (without memory: message, exit 2) and cleared.
void SetUpProgramPage(PrinterPage& page);
void ClearPage(PrinterPage& page);  // all 32768 bytes of every block to 0 (white)

// Drawing, clipped by the page window; ink: odd is a black dot, even a white one.
void PutPagePixel(PrinterPage& page, int16_t x, int16_t y, uint8_t ink);                    // one dot in `ink`
void FillPageBox(PrinterPage& page, int16_t x1, int16_t y1, int16_t x2, int16_t y2);        // both corners, in PageInk
void DrawPageLine(PrinterPage& page, int16_t x1, int16_t y1, int16_t x2, int16_t y2);       // both ends, pen, PageInk
void DrawPageRectangle(PrinterPage& page, int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // four DrawPageLines

void SetPageInk(PrinterPage& page, uint8_t ink);         // ink of boxes, lines and rectangles: 1 black, 0 white
uint8_t PageInk(const PrinterPage& page);                // the ink in force
void SetPagePenWidth(PrinterPage& page, uint8_t width);  // the pen is a square of width + 1 dots (0: one dot)
void SetPageWindow(PrinterPage& page, int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // absolute, any corners
void SetFullPageWindow(PrinterPage& page);      // (0, 0)-(PageWidth, PageHeight)
int PageWindowWidth(const PrinterPage& page);   // right - left
int PageWindowHeight(const PrinterPage& page);  // bottom - top
int PageWidth(const PrinterPage& page);         // page width in dots; also the bytes of a stored line
int PageHeight(const PrinterPage& page);        // page height in dots
int GroupsPerBlock(const PrinterPage& page);    // 16-row strips held by one block
int HorizontalDpi(const PrinterPage& page);     // dots per inch across the paper
int VerticalDpi(const PrinterPage& page);       // dots per inch down the paper

// The cursor of the page text renderer; no drawing operation reads or moves it.
void MovePageTo(PrinterPage& page, int16_t x, int16_t y);     // sets the cursor
void MovePageRel(PrinterPage& page, int16_t dx, int16_t dy);  // moves it, wrapping around at 16 bits
int PageX(const PrinterPage& page);                           // the cursor's column
int PageY(const PrinterPage& page);                           // the cursor's row

// Reading the raster (printing, the page picture).
// The W bytes of a stored line; nullptr outside.
const uint8_t* PageLineBytes(const PrinterPage& page, int block, int line);
bool PageDot(const PrinterPage& page, int x, int y);  // the absolute dot; false off the raster
// Absolute row y as (PageWidth + 7) / 8 bytes, column 0 in the top bit of the first byte,
// 1 a black dot; the bits past the page's right edge, and a row off the raster, are 0.
void CopyPageRow(const PrinterPage& page, int y, uint8_t* packed);
