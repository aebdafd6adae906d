// The printer page raster and its drawing operations.
// [SECTION] constants   [SECTION] state   [SECTION] dot writer   [SECTION] set-up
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
constexpr int StripRows = 16;        // rows of one strip: two print-head passes of 8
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

// [SECTION] state
struct PageWindowBox {
    int16_t left = 0, top = 0, right = 0, bottom = 0;  // absolute, both edges drawable
};

struct PrinterPageState {
    uint8_t* PageBlocks[MaxPageBlocks] = {};  // entries above HighestBlock stay empty
    uint8_t HighestBlock = 0;                 // the last block that AllocatePage obtains
    uint8_t HorizontalDpi = 0;
    uint8_t VerticalDpi = 0;
    double PaperWidthCm = 0;
    double PaperHeightCm = 0;
    int16_t PageWidth = 0;                    // dots; also the bytes of a stored line
    int16_t PageHeight = 0;
    int GroupsPerBlock = 0;                   // 16-row strips per block
    uint64_t BlockOfRow = 0;                  // 2^32 div (16 x GroupsPerBlock) + 1: see WriteDotBox
    PageWindowBox PageWindow;
    uint8_t PageInk = 1;
    uint8_t PagePenWidth = 0;
    int16_t PageCursorX = 0;
    int16_t PageCursorY = 0;
};

PrinterPageState Page;

// [SECTION] dot writer
// Where a stored row lies: the line of bytes that holds it and its bit in them.
struct RowPlace {
    uint8_t* line = nullptr;  // nullptr: the row has no place in the raster
    uint8_t bit = 0;
};

// Row r of a block (0 .. 16 K - 1): row q = r mod 16 of strip r div 16, in line
// 2 (r div 16) + q mod 2 at bit 7 - q div 2.
RowPlace RowOfBlock(uint8_t* block, int r) {
    const int q = r % StripRows;
    const int line = 2 * (r / StripRows) + q % 2;
    return {block + line * Page.PageWidth, static_cast<uint8_t>(0x80 >> (q / 2))};
}

// The stored row of absolute row Y, whose block is b = Y div 16 K.
RowPlace LocateRow(int Y) {
    const int rowsPerBlock = StripRows * Page.GroupsPerBlock;
    if (Y < 0 || rowsPerBlock == 0) return {};
    const int b = Y / rowsPerBlock;
    if (b > Page.HighestBlock || b >= MaxPageBlocks || Page.PageBlocks[b] == nullptr) return {};
    return RowOfBlock(Page.PageBlocks[b], Y % rowsPerBlock);
}

// The one place where dots are clipped and written: every dot of the box of relative
// columns x1..x2 and rows y1..y2 (x1 <= x2, y1 <= y2, both edges included) in `ink`.
// The box is first cut to the page window (without its relative column and row 0) and
// to the stored raster (column PageWidth lies inside the full-page window but has no byte
// in its line). Then each of its rows is one run of bytes of the row's stored line, all
// with the row's bit; a box of one column (a steep line's run, a single dot) is one byte
// a row.
void WriteDotBox(int x1, int y1, int x2, int y2, uint8_t ink) {
    const PageWindowBox& window = Page.PageWindow;
    const int X1 = std::max(window.left + std::max(x1, 1), 0);
    const int X2 = std::min({window.left + x2, int{window.right}, Page.PageWidth - 1});
    const int Y1 = std::max(window.top + std::max(y1, 1), 0);
    const int Y2 = std::min(window.top + y2, int{window.bottom});
    const auto rowsPerBlock = static_cast<unsigned>(StripRows * Page.GroupsPerBlock);
    if (X1 > X2 || Y1 > Y2 || rowsPerBlock == 0) return;
    const unsigned lastBlock = std::min<unsigned>(Page.HighestBlock, MaxPageBlocks - 1);
    const auto width = static_cast<unsigned>(Page.PageWidth);
    // Only the first row's place is worked out; the rows that follow are counted on. Its
    // block is Y1 div R, taken as (Y1 x BlockOfRow) div 2^32 without a division: exact
    // while Y1 x R < 2^32, which rows below 32768 keep on every paper format (R is at most
    // 16 x 48 rows, on the narrowest page at the lowest resolution). Row r of a block is
    // row q = r mod 16 of strip r div 16: line 2 (r div 16) + q mod 2, bit 7 - q div 2.
    unsigned b = static_cast<unsigned>((static_cast<uint64_t>(Y1) * Page.BlockOfRow) >> 32);
    unsigned r = static_cast<unsigned>(Y1) - b * rowsPerBlock;
    // Block by block; in a block, a column of one dot (a steep line's run, a wide pen's
    // column) takes one byte a row, in a loop of its own.
    for (unsigned Y = static_cast<unsigned>(Y1); Y <= static_cast<unsigned>(Y2); ++b, r = 0) {
        if (b > lastBlock) return;  // below the raster
        const unsigned end = std::min(rowsPerBlock, r + static_cast<unsigned>(Y2) + 1 - Y);  // rows r..end - 1
        Y += end - r;
        uint8_t* const block = Page.PageBlocks[b];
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
void PutDot(int x, int y, uint8_t ink) {
    const PageWindowBox& window = Page.PageWindow;
    const int X = window.left + x, Y = window.top + y;
    if (x < 1 || y < 1 || X < 0 || Y < 0 || X > window.right || X >= Page.PageWidth || Y > window.bottom) return;
    const auto rowsPerBlock = static_cast<unsigned>(StripRows * Page.GroupsPerBlock);
    const auto b = static_cast<unsigned>((static_cast<uint64_t>(Y) * Page.BlockOfRow) >> 32);
    if (rowsPerBlock == 0 || b > std::min<unsigned>(Page.HighestBlock, MaxPageBlocks - 1)) return;
    uint8_t* const block = Page.PageBlocks[b];
    if (block == nullptr) return;
    const unsigned r = static_cast<unsigned>(Y) - b * rowsPerBlock;
    uint8_t& dots = block[(2 * (r / StripRows) + r % 2) * static_cast<unsigned>(Page.PageWidth) + static_cast<unsigned>(X)];
    const auto bit = static_cast<uint8_t>(0x80u >> (r % StripRows / 2));
    dots = static_cast<uint8_t>(ink & 1 ? dots | bit : dots & ~bit);
}

// Every dot of the box, both corners included, given in any order.
void FillBox(int x1, int y1, int x2, int y2) {
    WriteDotBox(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), Page.PageInk);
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

void DrawThinLine(int x1, int y1, int x2, int y2) {
    ForEachRunOfThinLine(x1, y1, x2, y2, [](int a, int b, int c, int d) { FillBox(a, b, c, d); });
}

// The dots of a wide pen's line gathered before they are written: the thin lines of all
// the pen's offsets as runs along one axis (a column each for a steep line, a row each
// for a flat one), the runs that touch or overlap in a column (row) joined into one.
// Writing a dot twice in the same ink changes nothing, so the joined runs give exactly
// the dots of the thin lines written one by one, in a few boxes instead of many.
class JoinedRuns {
public:
    static constexpr int MaxLanes = 32;  // columns (rows) the line may cover to be gathered

    JoinedRuns(bool steep, int firstLane) : steep_(steep), firstLane_(firstLane) {}

    void Add(int x1, int y1, int x2, int y2) {
        const int lane = (steep_ ? x1 : y1) - firstLane_;
        const int from = std::min(steep_ ? y1 : x1, steep_ ? y2 : x2), to = std::max(steep_ ? y1 : x1, steep_ ? y2 : x2);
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
            WriteDotBox(at, run.from, at, run.to, Page.PageInk);
        } else {
            WriteDotBox(run.from, at, run.to, at, Page.PageInk);
        }
    }

    bool steep_;
    int firstLane_;
    Run runs_[MaxLanes];
};

}  // namespace

// [SECTION] set-up
void InitPageState() {
    ReleasePage();
    Page = PrinterPageState{};
}

namespace {

// The resolution mode: 1: 60 x 72 dpi, 2: 120 x 144, 4: 240 x 216, else 240 x 144.
void SetPageResolution(uint8_t mode) {
    switch (mode) {
        case 1: Page.HorizontalDpi = 60; Page.VerticalDpi = 72; Page.HighestBlock = 3; break;
        case 2: Page.HorizontalDpi = 120; Page.VerticalDpi = 144; Page.HighestBlock = 6; break;
        case 4: Page.HorizontalDpi = 240; Page.VerticalDpi = 216; Page.HighestBlock = 19; break;
        default: Page.HorizontalDpi = 240; Page.VerticalDpi = 144; Page.HighestBlock = 12; break;
    }
}

// Every block of the mode, kept from an earlier call or newly obtained; without the
// memory for one: message, exit 2.
void AllocatePage() {
    for (int i = 0; i <= Page.HighestBlock && i < MaxPageBlocks; ++i) {
        if (Page.PageBlocks[i] != nullptr) continue;  // kept from an earlier call
        uint8_t* block = AllocateBlock(PageBlockBytes);
        if (block == nullptr) {
            ConsoleWriteLine("PAPER -- Sorry. You have not enough memory.");
            EndProgram(NoMemoryStatus);
        }
        Page.PageBlocks[i] = block;
    }
}

}  // namespace

// For the tests as well as the program's page:
// paper format 1..3 at the resolution in force; sizes the page, then sets the full-page
// window.
void SetPaperFormat(uint8_t format) {
    assert(format >= 1 && format <= PaperFormatCount && "paper formats run 1..3");
    if (format < 1 || format > PaperFormatCount) return;
    Page.PaperWidthCm = PaperFormats[format].widthCm;
    Page.PaperHeightCm = PaperFormats[format].heightCm;
    Page.PageWidth = static_cast<int16_t>(std::trunc(Page.HorizontalDpi * (Page.PaperWidthCm / CmPerInch)));
    Page.PageHeight = static_cast<int16_t>(
        std::trunc(Page.VerticalDpi * ((Page.PaperHeightCm - UnprintedCm) / CmPerInch)));
    // Each strip needs 2 x PageWidth bytes of a 32768-byte block.
    Page.GroupsPerBlock = Page.PageWidth > 0 ? (PageBlockBytes / 2) / Page.PageWidth : 0;
    Page.BlockOfRow = Page.GroupsPerBlock > 0 ? (uint64_t{1} << 32) / (StripRows * Page.GroupsPerBlock) + 1 : 0;
    SetFullPageWindow();
}

void ReleasePage() {
    // Every entry, not only 0..HighestBlock: a mode changed after allocation leaks nothing.
    for (uint8_t*& block : Page.PageBlocks) {
        if (block != nullptr) ReleaseBlock(block);
        block = nullptr;
    }
}

void ClearPage() {
    for (uint8_t* block : Page.PageBlocks) {
        if (block != nullptr) std::memset(block, 0, PageBlockBytes);
    }
}

// [SECTION] window and settings
void SetPageInk(uint8_t ink) { Page.PageInk = ink; }
uint8_t PageInk() { return Page.PageInk; }
void SetPagePenWidth(uint8_t width) { Page.PagePenWidth = width; }

void SetPageWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Page.PageWindow = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void SetFullPageWindow() { SetPageWindow(0, 0, Page.PageWidth, Page.PageHeight); }
int PageWindowWidth() { return Page.PageWindow.right - Page.PageWindow.left; }
int PageWindowHeight() { return Page.PageWindow.bottom - Page.PageWindow.top; }
int PageWidth() { return Page.PageWidth; }
int PageHeight() { return Page.PageHeight; }
int GroupsPerBlock() { return Page.GroupsPerBlock; }
int HorizontalDpi() { return Page.HorizontalDpi; }
int VerticalDpi() { return Page.VerticalDpi; }

// [SECTION] drawing
void PutPagePixel(int16_t x, int16_t y, uint8_t ink) { PutDot(x, y, ink); }

void FillPageBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { FillBox(x1, y1, x2, y2); }

// The pen is a square of (w + 1) x (w + 1) dots: the thin line is drawn once for every
// offset from -trunc(w / 2) to trunc((w + 1) / 2) in each direction.
// A horizontal or vertical line (a single dot among them) is a box for each offset of the
// pen, and together they make one box, written at once.
void DrawPageLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const int w = Page.PagePenWidth;
    const int lo = -(w / 2), hi = (w + 1) / 2;
    if (x1 == x2 || y1 == y2) {
        WriteDotBox(std::min(x1, x2) + lo, std::min(y1, y2) + lo, std::max(x1, x2) + hi, std::max(y1, y2) + hi,
                    Page.PageInk);
        return;
    }
    // A slanted line whose offsets cover few columns (rows, when flat): its runs joined.
    const int ax = std::abs(x2 - x1) + 1, ay = std::abs(y2 - y1) + 1;
    const bool steep = ax <= ay;  // as the thin line decides: flat only when ax > ay
    if (w > 0 && (steep ? ax : ay) + (hi - lo) <= JoinedRuns::MaxLanes) {
        JoinedRuns runs(steep, (steep ? std::min(x1, x2) : std::min(y1, y2)) + lo);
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
        for (int j = lo; j <= hi; ++j) DrawThinLine(x1 + i, y1 + j, x2 + i, y2 + j);
    }
}

void DrawPageRectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    DrawPageLine(x1, y1, x1, y2);
    DrawPageLine(x2, y1, x2, y2);
    DrawPageLine(x1, y1, x2, y1);
    DrawPageLine(x1, y2, x2, y2);
}

// [SECTION] cursor
void MovePageTo(int16_t x, int16_t y) {
    Page.PageCursorX = x;
    Page.PageCursorY = y;
}

void MovePageRel(int16_t dx, int16_t dy) {
    Page.PageCursorX = static_cast<int16_t>(static_cast<uint16_t>(Page.PageCursorX + dx));
    Page.PageCursorY = static_cast<int16_t>(static_cast<uint16_t>(Page.PageCursorY + dy));
}

int PageX() { return Page.PageCursorX; }
int PageY() { return Page.PageCursorY; }

// [SECTION] reading
const uint8_t* PageLineBytes(int block, int line) {
    if (block < 0 || block >= MaxPageBlocks || Page.PageBlocks[block] == nullptr) return nullptr;
    if (line < 0 || line >= 2 * Page.GroupsPerBlock) return nullptr;
    return Page.PageBlocks[block] + line * Page.PageWidth;
}

// For the tests: one stored byte of the 32768,
// the bytes beyond the strips included; 0 outside the blocks.
uint8_t PageByte(int block, int offset) {
    if (block < 0 || block >= MaxPageBlocks || Page.PageBlocks[block] == nullptr) return 0;
    if (offset < 0 || offset >= PageBlockBytes) return 0;
    return Page.PageBlocks[block][offset];
}

bool PageDot(int x, int y) {
    if (x < 0 || x >= Page.PageWidth) return false;
    const RowPlace place = LocateRow(y);
    return place.line != nullptr && (place.line[x] & place.bit) != 0;
}

// Eight dots of a row at a time: the eight bytes of columns 8j .. 8j + 7 are gathered
// into one 64-bit word (column 8j + k in its byte k), each byte is cut to its row's bit
// moved to bit 0, and the multiplication by 0x8040201008040201 carries bit 8k to bit
// 63 - k without any two products meeting, so the top byte holds column 8j + k at bit
// 7 - k.
void CopyPageRow(int y, uint8_t* packed) {
    const int width = std::max(0, int{Page.PageWidth});
    std::memset(packed, 0, static_cast<size_t>((width + 7) / 8));
    const RowPlace place = LocateRow(y);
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

void SetUpProgramPage() {
    SetPageResolution(2);
    SetPaperFormat(1);
    AllocatePage();
    ClearPage();
}
