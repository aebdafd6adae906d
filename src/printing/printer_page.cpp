// The printer page raster and its drawing operations.
// [SECTION] constants   [SECTION] dot writer   [SECTION] set-up
// [SECTION] window and settings   [SECTION] drawing   [SECTION] cursor   [SECTION] reading
#include "printing/printer_page.h"
#include "printing/printer_page_internal.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/arrays/one_based.h"
#include "platform/console/console.h"
#include "platform/errors/runtime_error.h"
#include "platform/processes/memory.h"

namespace {

// [SECTION] constants
constexpr int StripRows = 16;  // rows of one strip: two print-head passes of 8
constexpr double CmPerInch = 2.54;
constexpr double UnprintedCm = 1.2;  // paper height left outside the page
constexpr int PaperFormatCount = 3;
constexpr int NoMemoryStatus = 2;

struct PaperFormat {
    double widthCm = 0;
    double heightCm = 0;
    const char* name = "";  // code page 866; shown nowhere
};

const OneBased<PaperFormat, PaperFormatCount> PaperFormats = {{
    {20.0, 28.7, "\x91\xe2\xa0\xad\xa4\xa0\xe0\xe2"},  // "Стандарт": upright
    {28.7, 20.0, "\x90\xa0\xa7\xa2\xae\xe0\xae\xe2"},  // "Разворот": sideways
    {14.3, 20.0, "\x8f\xae\xab\xae\xa2\xa8\xad\xa0"},  // "Половина": half a sheet
}};

// [SECTION] dot writer
// Where a stored row lies: the line of bytes that holds it and its bit in them.
struct RowPlace {
    uint8_t* line = nullptr;  // nullptr: the row has no place in the raster
    uint8_t bit = 0;
};

// Row r of a block (0 .. 16 K - 1): row q = r mod 16 of strip r div 16, in line
// 2 (r div 16) + q mod 2 at bit 7 - q div 2.
RowPlace RowOfBlock(const PrinterPage& page, uint8_t* block, int r) {
    const int q = r % StripRows;
    const int line = 2 * (r / StripRows) + q % 2;
    return {block + line * page.PageWidth, static_cast<uint8_t>(0x80 >> (q / 2))};
}

// The stored row of absolute row Y, whose block is b = Y div 16 K.
RowPlace LocateRow(const PrinterPage& page, int Y) {
    const int rowsPerBlock = StripRows * page.GroupsPerBlock;
    if (Y < 0 || rowsPerBlock == 0) return {};
    const int b = Y / rowsPerBlock;
    if (b > page.HighestBlock || b >= MaxPageBlocks || page.PageBlocks[b] == nullptr) return {};
    return RowOfBlock(page, page.PageBlocks[b].get(), Y % rowsPerBlock);
}

// The one place where dots are clipped and written: every dot of the box of relative
// columns x1..x2 and rows y1..y2 (x1 <= x2, y1 <= y2, both edges included) in `ink`.
// The box is first cut to the page window (without its relative column and row 0) and
// to the stored raster (column PageWidth lies inside the full-page window but has no byte
// in its line). Then each of its rows is one run of bytes of the row's stored line, all
// with the row's bit; a box of one column (a steep line's run, a single dot) is one byte
// a row.
void WriteDotBox(PrinterPage& page, int x1, int y1, int x2, int y2, uint8_t ink) {
    const PageWindowBox& window = page.PageWindow;
    const int X1 = std::max(window.left + std::max(x1, 1), 0);
    const int X2 = std::min({window.left + x2, int{window.right}, page.PageWidth - 1});
    const int Y1 = std::max(window.top + std::max(y1, 1), 0);
    const int Y2 = std::min(window.top + y2, int{window.bottom});
    const auto rowsPerBlock = static_cast<unsigned>(StripRows * page.GroupsPerBlock);
    if (X1 > X2 || Y1 > Y2 || rowsPerBlock == 0) return;
    const unsigned lastBlock = std::min<unsigned>(page.HighestBlock, MaxPageBlocks - 1);
    const auto width = static_cast<unsigned>(page.PageWidth);
    // Only the first row's place is worked out; the rows that follow are counted on. Its
    // block is Y1 div R, taken as (Y1 x BlockOfRow) div 2^32 without a division: exact
    // while Y1 x R < 2^32, which rows below 32768 keep on every paper format (R is at most
    // 16 x 48 rows, on the narrowest page at the lowest resolution). Row r of a block is
    // row q = r mod 16 of strip r div 16: line 2 (r div 16) + q mod 2, bit 7 - q div 2.
    unsigned b = static_cast<unsigned>((static_cast<uint64_t>(Y1) * page.BlockOfRow) >> 32);
    unsigned r = static_cast<unsigned>(Y1) - b * rowsPerBlock;
    // Block by block; in a block, a column of one dot (a steep line's run, a wide pen's
    // column) takes one byte a row, in a loop of its own.
    for (unsigned Y = static_cast<unsigned>(Y1); Y <= static_cast<unsigned>(Y2); ++b, r = 0) {
        if (b > lastBlock) return;                                                           // below the raster
        const unsigned end = std::min(rowsPerBlock, r + static_cast<unsigned>(Y2) + 1 - Y);  // rows r..end - 1
        Y += end - r;
        uint8_t* const block = page.PageBlocks[b].get();
        if (block == nullptr) continue;
        if (X1 == X2) {
            uint8_t* const column = block + X1;
            for (; r < end; ++r) {
                uint8_t& dots = column[(2 * (r / StripRows) + r % 2) * width];
                const auto bit = static_cast<uint8_t>(0x80u >> (r % StripRows / 2));
                dots = static_cast<uint8_t>(ink & 1 ? dots | bit : dots & ~bit);
            }
            continue;
        }
        for (; r < end; ++r) {
            uint8_t* const line = block + (2 * (r / StripRows) + r % 2) * width;
            const auto bit = static_cast<uint8_t>(0x80u >> (r % StripRows / 2));
            if (ink & 1) {
                for (int X = X1; X <= X2; ++X) line[X] |= bit;
            } else {
                const auto keep = static_cast<uint8_t>(~bit);
                for (int X = X1; X <= X2; ++X) line[X] &= keep;
            }
        }
    }
}

// One dot (the page's texts and dotted grids are drawn dot by dot): the clipping of
// WriteDotBox for a box of one dot, and its row's place found as there.
void PutDot(PrinterPage& page, int x, int y, uint8_t ink) {
    const PageWindowBox& window = page.PageWindow;
    const int X = window.left + x, Y = window.top + y;
    if (x < 1 || y < 1 || X < 0 || Y < 0 || X > window.right || X >= page.PageWidth || Y > window.bottom) return;
    const auto rowsPerBlock = static_cast<unsigned>(StripRows * page.GroupsPerBlock);
    const auto b = static_cast<unsigned>((static_cast<uint64_t>(Y) * page.BlockOfRow) >> 32);
    if (rowsPerBlock == 0 || b > std::min<unsigned>(page.HighestBlock, MaxPageBlocks - 1)) return;
    uint8_t* const block = page.PageBlocks[b].get();
    if (block == nullptr) return;
    const unsigned r = static_cast<unsigned>(Y) - b * rowsPerBlock;
    uint8_t& dots =
        block[(2 * (r / StripRows) + r % 2) * static_cast<unsigned>(page.PageWidth) + static_cast<unsigned>(X)];
    const auto bit = static_cast<uint8_t>(0x80u >> (r % StripRows / 2));
    dots = static_cast<uint8_t>(ink & 1 ? dots | bit : dots & ~bit);
}

// Every dot of the box, both corners included, given in any order.
void FillBox(PrinterPage& page, int x1, int y1, int x2, int y2) {
    WriteDotBox(page, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), page.PageInk);
}

int Sign(int value) { return (value > 0) - (value < 0); }

// A run-slice line of one dot's width on a real-number slope: one run per row of a flat
// line (per column of a steep one), each run ending where the real slope has got to.
// Each run is handed to `run` as a box of dots (x1, y1, x2, y2), its corners in any order.
template <typename Run>
void ForEachRunOfThinLine(int x1, int y1, int x2, int y2, Run run) {
    const int sx = Sign(x2 - x1), sy = Sign(y2 - y1);
    // The number of dots spanned in each direction, signed.
    const int dx = x2 - x1 + sx, dy = y2 - y1 + sy;
    const int ax = std::abs(dx), ay = std::abs(dy);
    if (ax == 0 || ay == 0) {  // a horizontal or vertical line, or a single dot
        run(x1, y1, x2, y2);
        return;
    }
    if (ax > ay) {  // flatter than 45 degrees: a horizontal run on each of the ay rows
        const double step = static_cast<double>(ax) / ay * sx;
        double a = x1, b = x1 - sx;
        int y = y1;
        do {
            b += step;
            run(static_cast<int>(std::trunc(a)), y, static_cast<int>(std::trunc(b)), y);
            y += sy;
            a = b + sx;
        } while (y != y2 + sy);
    } else {  // 45 degrees or steeper: a vertical run in each of the ax columns
        const double step = static_cast<double>(ay) / ax * sy;
        double a = y1, b = y1 - sy;
        int x = x1;
        do {
            b += step;
            run(x, static_cast<int>(std::trunc(a)), x, static_cast<int>(std::trunc(b)));
            x += sx;
            a = b + sy;
        } while (x != x2 + sx);
    }
    // The real steps may add up to just short of the end point; it is always drawn.
    run(x2, y2, x2, y2);
}

void DrawThinLine(PrinterPage& page, int x1, int y1, int x2, int y2) {
    ForEachRunOfThinLine(x1, y1, x2, y2, [&page](int a, int b, int c, int d) { FillBox(page, a, b, c, d); });
}

// The dots of a wide pen's line gathered before they are written: the thin lines of all
// the pen's offsets as runs along one axis (a column each for a steep line, a row each
// for a flat one), the runs that touch or overlap in a column (row) joined into one.
// Writing a dot twice in the same ink changes nothing, so the joined runs give exactly
// the dots of the thin lines written one by one, in a few boxes instead of many.
class JoinedRuns {
public:
    static constexpr int MaxLanes = 32;  // columns (rows) the line may cover to be gathered

    JoinedRuns(PrinterPage& page, bool steep, int firstLane) : page_(page), steep_(steep), firstLane_(firstLane) {}

    void Add(int x1, int y1, int x2, int y2) {
        const int lane = (steep_ ? x1 : y1) - firstLane_;
        const int from = std::min(steep_ ? y1 : x1, steep_ ? y2 : x2),
                  to = std::max(steep_ ? y1 : x1, steep_ ? y2 : x2);
        Run& run = runs_[lane];
        if (run.used && from <= run.to + 1 && to >= run.from - 1) {
            run.from = std::min(run.from, from);
            run.to = std::max(run.to, to);
            return;
        }
        if (run.used) Write(lane, run);
        run = {true, from, to};
    }

    void WriteAll() {
        for (int lane = 0; lane < MaxLanes; ++lane) {
            if (runs_[lane].used) Write(lane, runs_[lane]);
        }
    }

private:
    struct Run {
        bool used = false;
        int from = 0, to = 0;
    };

    void Write(int lane, const Run& run) const {
        const int at = firstLane_ + lane;
        if (steep_) {
            WriteDotBox(page_, at, run.from, at, run.to, page_.PageInk);
        } else {
            WriteDotBox(page_, run.from, at, run.to, at, page_.PageInk);
        }
    }

    PrinterPage& page_;
    bool steep_;
    int firstLane_;
    Run runs_[MaxLanes];
};

}  // namespace

// [SECTION] set-up
void PageBlockRelease::operator()(uint8_t* block) const { ReleaseBlock(block); }

namespace {

// The resolution mode: 1: 60 x 72 dpi, 2: 120 x 144, 4: 240 x 216, else 240 x 144.
void SetPageResolution(PrinterPage& page, uint8_t mode) {
    switch (mode) {
        case 1:
            page.HorizontalDpi = 60;
            page.VerticalDpi = 72;
            page.HighestBlock = 3;
            break;
        case 2:
            page.HorizontalDpi = 120;
            page.VerticalDpi = 144;
            page.HighestBlock = 6;
            break;
        case 4:
            page.HorizontalDpi = 240;
            page.VerticalDpi = 216;
            page.HighestBlock = 19;
            break;
        default:
            page.HorizontalDpi = 240;
            page.VerticalDpi = 144;
            page.HighestBlock = 12;
            break;
    }
}

// Every block of the mode, kept from an earlier call or newly obtained; without the
// memory for one: message, exit 2.
void AllocatePage(PrinterPage& page) {
    for (int i = 0; i <= page.HighestBlock && i < MaxPageBlocks; ++i) {
        if (page.PageBlocks[i] != nullptr) continue;  // kept from an earlier call
        uint8_t* block = AllocateBlock(PageBlockBytes);
        if (block == nullptr) {
            ConsoleWriteLine("PAPER -- Sorry. You have not enough memory.");
            EndProgram(NoMemoryStatus);
        }
        page.PageBlocks[i] = PageBlock(block);
    }
}

}  // namespace

// For the tests as well as the program's page:
// paper format 1..3 at the resolution in force; sizes the page, then sets the full-page
// window.
void SetPaperFormat(PrinterPage& page, uint8_t format) {
    assert(format >= 1 && format <= PaperFormatCount && "paper formats run 1..3");
    if (format < 1 || format > PaperFormatCount) return;
    page.PaperWidthCm = PaperFormats[format].widthCm;
    page.PaperHeightCm = PaperFormats[format].heightCm;
    page.PageWidth = static_cast<int16_t>(std::trunc(page.HorizontalDpi * (page.PaperWidthCm / CmPerInch)));
    page.PageHeight = static_cast<int16_t>(std::trunc(page.VerticalDpi *
                                                      ((page.PaperHeightCm - UnprintedCm) / CmPerInch)));
    // Each strip needs 2 x PageWidth bytes of a 32768-byte block.
    page.GroupsPerBlock = page.PageWidth > 0 ? (PageBlockBytes / 2) / page.PageWidth : 0;
    page.BlockOfRow = page.GroupsPerBlock > 0 ? (uint64_t{1} << 32) / (StripRows * page.GroupsPerBlock) + 1 : 0;
    SetFullPageWindow(page);
}

void ReleasePage(PrinterPage& page) {
    // Every entry, not only 0..HighestBlock: a mode changed after allocation leaks nothing.
    for (PageBlock& block : page.PageBlocks) block.reset();
}

void ClearPage(PrinterPage& page) {
    for (const PageBlock& block : page.PageBlocks) {
        if (block != nullptr) std::memset(block.get(), 0, PageBlockBytes);
    }
}

// [SECTION] window and settings
void SetPageInk(PrinterPage& page, uint8_t ink) { page.PageInk = ink; }
uint8_t PageInk(const PrinterPage& page) { return page.PageInk; }
void SetPagePenWidth(PrinterPage& page, uint8_t width) { page.PagePenWidth = width; }

void SetPageWindow(PrinterPage& page, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    page.PageWindow = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void SetFullPageWindow(PrinterPage& page) { SetPageWindow(page, 0, 0, page.PageWidth, page.PageHeight); }
int PageWindowWidth(const PrinterPage& page) { return page.PageWindow.right - page.PageWindow.left; }
int PageWindowHeight(const PrinterPage& page) { return page.PageWindow.bottom - page.PageWindow.top; }
int PageWidth(const PrinterPage& page) { return page.PageWidth; }
int PageHeight(const PrinterPage& page) { return page.PageHeight; }
int GroupsPerBlock(const PrinterPage& page) { return page.GroupsPerBlock; }
int HorizontalDpi(const PrinterPage& page) { return page.HorizontalDpi; }
int VerticalDpi(const PrinterPage& page) { return page.VerticalDpi; }

// [SECTION] drawing
void PutPagePixel(PrinterPage& page, int16_t x, int16_t y, uint8_t ink) { PutDot(page, x, y, ink); }

void FillPageBox(PrinterPage& page, int16_t x1, int16_t y1, int16_t x2, int16_t y2) { FillBox(page, x1, y1, x2, y2); }

// The pen is a square of (w + 1) x (w + 1) dots: the thin line is drawn once for every
// offset from -trunc(w / 2) to trunc((w + 1) / 2) in each direction.
// A horizontal or vertical line (a single dot among them) is a box for each offset of the
// pen, and together they make one box, written at once.
void DrawPageLine(PrinterPage& page, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const int w = page.PagePenWidth;
    const int lo = -(w / 2), hi = (w + 1) / 2;
    if (x1 == x2 || y1 == y2) {
        WriteDotBox(page, std::min(x1, x2) + lo, std::min(y1, y2) + lo, std::max(x1, x2) + hi, std::max(y1, y2) + hi,
                    page.PageInk);
        return;
    }
    // A slanted line whose offsets cover few columns (rows, when flat): its runs joined.
    const int ax = std::abs(x2 - x1) + 1, ay = std::abs(y2 - y1) + 1;
    const bool steep = ax <= ay;  // as the thin line decides: flat only when ax > ay
    if (w > 0 && (steep ? ax : ay) + (hi - lo) <= JoinedRuns::MaxLanes) {
        JoinedRuns runs(page, steep, (steep ? std::min(x1, x2) : std::min(y1, y2)) + lo);
        for (int i = lo; i <= hi; ++i) {
            for (int j = lo; j <= hi; ++j) {
                ForEachRunOfThinLine(x1 + i, y1 + j, x2 + i, y2 + j,
                                     [&runs](int a, int b, int c, int d) { runs.Add(a, b, c, d); });
            }
        }
        runs.WriteAll();
        return;
    }
    for (int i = lo; i <= hi; ++i) {
        for (int j = lo; j <= hi; ++j) DrawThinLine(page, x1 + i, y1 + j, x2 + i, y2 + j);
    }
}

void DrawPageRectangle(PrinterPage& page, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    DrawPageLine(page, x1, y1, x1, y2);
    DrawPageLine(page, x2, y1, x2, y2);
    DrawPageLine(page, x1, y1, x2, y1);
    DrawPageLine(page, x1, y2, x2, y2);
}

// [SECTION] cursor
void MovePageTo(PrinterPage& page, int16_t x, int16_t y) {
    page.PageCursorX = x;
    page.PageCursorY = y;
}

void MovePageRel(PrinterPage& page, int16_t dx, int16_t dy) {
    page.PageCursorX = static_cast<int16_t>(static_cast<uint16_t>(page.PageCursorX + dx));
    page.PageCursorY = static_cast<int16_t>(static_cast<uint16_t>(page.PageCursorY + dy));
}

int PageX(const PrinterPage& page) { return page.PageCursorX; }
int PageY(const PrinterPage& page) { return page.PageCursorY; }

// [SECTION] reading
const uint8_t* PageLineBytes(const PrinterPage& page, int block, int line) {
    if (block < 0 || block >= MaxPageBlocks || page.PageBlocks[block] == nullptr) return nullptr;
    if (line < 0 || line >= 2 * page.GroupsPerBlock) return nullptr;
    return page.PageBlocks[block].get() + line * page.PageWidth;
}

// For the tests: one stored byte of the 32768,
// the bytes beyond the strips included; 0 outside the blocks.
uint8_t PageByte(const PrinterPage& page, int block, int offset) {
    if (block < 0 || block >= MaxPageBlocks || page.PageBlocks[block] == nullptr) return 0;
    if (offset < 0 || offset >= PageBlockBytes) return 0;
    return page.PageBlocks[block][offset];
}

bool PageDot(const PrinterPage& page, int x, int y) {
    if (x < 0 || x >= page.PageWidth) return false;
    const RowPlace place = LocateRow(page, y);
    return place.line != nullptr && (place.line[x] & place.bit) != 0;
}

// Eight dots of a row at a time: the eight bytes of columns 8j .. 8j + 7 are gathered
// into one 64-bit word (column 8j + k in its byte k), each byte is cut to its row's bit
// moved to bit 0, and the multiplication by 0x8040201008040201 carries bit 8k to bit
// 63 - k without any two products meeting, so the top byte holds column 8j + k at bit
// 7 - k.
void CopyPageRow(const PrinterPage& page, int y, uint8_t* packed) {
    const int width = std::max(0, int{page.PageWidth});
    std::memset(packed, 0, static_cast<size_t>((width + 7) / 8));
    const RowPlace place = LocateRow(page, y);
    if (place.line == nullptr) return;
    const int shift = std::countr_zero(place.bit);
    constexpr uint64_t LowBits = 0x0101010101010101, Gather = 0x8040201008040201;
    const uint8_t* line = place.line;
    for (int j = 0; j < width / 8; ++j) {
        uint64_t eight = 0;
        for (int k = 0; k < 8; ++k) eight |= uint64_t{line[8 * j + k]} << (8 * k);
        packed[j] = static_cast<uint8_t>((((eight >> shift) & LowBits) * Gather) >> 56);
    }
    for (int x = width / 8 * 8; x < width; ++x) {
        if (line[x] & place.bit) packed[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
}

void SetUpProgramPage(PrinterPage& page) {
    SetPageResolution(page, 2);
    SetPaperFormat(page, 1);
    AllocatePage(page);
    ClearPage(page);
}
