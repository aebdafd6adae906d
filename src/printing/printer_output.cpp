// Printer output: the page's stored lines go to the port as they are, two passes a strip,
// framed by the commands of the dialect in force.
#include "printing/printer_output.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/input/keyboard.h"
#include "platform/printer/printer_port.h"
#include "printing/printer_page.h"

namespace {

constexpr int StripRows = 16;         // two passes of the 8-pin head
constexpr int PrintedBlockCount = 6;  // blocks 0..5: every paper format at 120 x 144 dpi

// The commands around the passes, in one dialect. Both put the odd rows 2/216 inch below
// the even rows and start the next strip 8/72 inch (24/216, 16 rows) below the last.
struct DialectFrame {
    std::span<const uint8_t> setUp;          // once, before the first strip
    uint8_t imageMode;                       // ESC * m: bit image at 120 dots per inch
    std::span<const uint8_t> betweenPasses;  // 2/216 inch down, head back to the left
    std::span<const uint8_t> afterStrip;     // to the first pass of the next strip
    std::span<const uint8_t> end;            // after the last strip sent
};

// classic: ESC A 8, ESC 2 (the ESC A spacing in force), ESC 5 0; between the passes
// ESC J 2, CR; after a strip ESC j 2 (2/216 back), CR LF (8/72 down); nothing at the end.
constexpr uint8_t ClassicSetUp[] = {0x1B, 0x41, 0x08, 0x1B, 0x32, 0x1B, 0x35, 0x00};
constexpr uint8_t ClassicBetweenPasses[] = {0x1B, 0x4A, 0x02, 0x0D};
constexpr uint8_t ClassicAfterStrip[] = {0x1B, 0x6A, 0x02, 0x0D, 0x0A};

// escp: ESC U 1, unidirectional, so that the two passes of a strip meet dot for dot;
// between the passes ESC 3 2, CR LF (2/216 down); after a strip ESC 3 22, CR LF (22/216
// down, 24/216 in all); at the end ESC 2 (the usual 1/6-inch lines) and ESC U 0.
constexpr uint8_t EscpSetUp[] = {0x1B, 0x55, 0x01};
constexpr uint8_t EscpBetweenPasses[] = {0x1B, 0x33, 0x02, 0x0D, 0x0A};
constexpr uint8_t EscpAfterStrip[] = {0x1B, 0x33, 0x16, 0x0D, 0x0A};
constexpr uint8_t EscpEnd[] = {0x1B, 0x32, 0x1B, 0x55, 0x00};

constexpr DialectFrame ClassicFrame = {ClassicSetUp, 0x03, ClassicBetweenPasses, ClassicAfterStrip, {}};
constexpr DialectFrame EscpFrame = {EscpSetUp, 0x01, EscpBetweenPasses, EscpAfterStrip, EscpEnd};

const DialectFrame& FrameOf(PrinterDialect dialect) {
    return dialect == PrinterDialect::Escp ? EscpFrame : ClassicFrame;
}

// The key test between strips, and while a write waits for the printer: true when an
// Esc was read there. A space pauses until any key, which only ends the pause (Esc
// included); every other key is ignored.
bool StopKey() {
    if (!KeyPressed()) return false;
    const uint8_t key = ReadKey();
    if (key == KeySpace) {
        ReadKey();
        return false;
    }
    return key == KeyEsc;
}

// The bytes, unless a write was given up: one that waits gives up on an Esc, and then
// nothing more of the page is sent.
void Send(std::span<const uint8_t> bytes, bool& givenUp) {
    if (!givenUp && !bytes.empty()) givenUp = !WritePrinterBytes(bytes.data(), bytes.size(), StopKey);
}

// One pass of the head: ESC * m nL nH, then the W bytes of a stored line, bit 7 the top pin.
void SendPass(const PrinterPage& page, const DialectFrame& frame, int block, int line, bool& givenUp) {
    const int width = PageWidth(page);
    const uint8_t header[] = {0x1B, 0x2A, frame.imageMode, static_cast<uint8_t>(width % 256),
                              static_cast<uint8_t>(width / 256)};
    Send(header, givenUp);
    const uint8_t* bytes = PageLineBytes(page, block, line);
    assert(bytes != nullptr && "PrintPage sends only lines of the allocated page");
    if (bytes != nullptr) {
        Send({bytes, static_cast<size_t>(width)}, givenUp);
        return;
    }
    // Never leave the printer inside a bit image: the announced columns follow, blank.
    static constexpr uint8_t Blank[256] = {};
    for (int left = width; left > 0; left -= static_cast<int>(sizeof Blank)) {
        Send({Blank, static_cast<size_t>(left < 256 ? left : 256)}, givenUp);
    }
}

// Strip g of block b: the even rows, 2/216 inch down, the odd rows, then on to the next
// strip, so every strip advances the paper by its own 16 rows.
void SendStrip(const PrinterPage& page, const DialectFrame& frame, int block, int strip, bool& givenUp) {
    SendPass(page, frame, block, 2 * strip, givenUp);
    Send(frame.betweenPasses, givenUp);
    SendPass(page, frame, block, 2 * strip + 1, givenUp);
    Send(frame.afterStrip, givenUp);
}

}  // namespace

void PrintPage(const PrinterPage& page, PrinterDialect dialect) {
    const DialectFrame& frame = FrameOf(dialect);
    bool givenUp = false, stopped = false;
    Send(frame.setUp, givenUp);
    const int perBlock = GroupsPerBlock(page);
    // The last strip counted over the whole page; strip g of block b is strip K x b + g.
    const int lastStrip = (PageHeight(page) - 1) / StripRows;
    for (int b = 0; b < PrintedBlockCount && !stopped && !givenUp && perBlock * b <= lastStrip; ++b) {
        for (int g = 0; g < perBlock && !stopped && !givenUp && perBlock * b + g <= lastStrip; ++g) {
            SendStrip(page, frame, b, g, givenUp);
            if (!givenUp) stopped = StopKey();
        }
    }
    Send(frame.end, givenUp);
}
