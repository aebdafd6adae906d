// Printer output: the page's stored lines go to the port as they are, two passes a strip.
#include "printing/printer_output.h"

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "platform/input/keyboard.h"
#include "platform/printer/printer_port.h"
#include "printing/printer_page.h"

namespace {

constexpr int StripRows = 16;           // two passes of the 8-pin head
constexpr int PrintedBlockCount = 6;    // blocks 0..5: every paper format at 120 x 144 dpi

constexpr uint8_t LineSpacingBytes[] = {0x1B, 0x41, 0x08, 0x1B, 0x32};  // ESC A 8, ESC 2
constexpr uint8_t StartModeBytes[] = {0x1B, 0x35, 0x00};                // ESC 5 0
constexpr uint8_t BetweenPassesBytes[] = {0x1B, 0x4A, 0x02, 0x0D};      // ESC J 2, CR
constexpr uint8_t AfterStripBytes[] = {0x1B, 0x6A, 0x02, 0x0D, 0x0A};   // ESC j 2, CR LF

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

// The bytes, unless the print was stopped; a write that waits stops it on an Esc.
void Send(const uint8_t* bytes, size_t count, bool& stopped) {
    if (!stopped) stopped = !WritePrinterBytes(bytes, count, StopKey);
}

template <size_t N>
void Send(const uint8_t (&bytes)[N], bool& stopped) {
    Send(bytes, N, stopped);
}

// One pass of the head: ESC * 3 nL nH, then the W bytes of a stored line, bit 7 the top pin.
void SendPass(int block, int line, bool& stopped) {
    const int width = PageWidth();
    const uint8_t header[] = {0x1B, 0x2A, 0x03, static_cast<uint8_t>(width % 256),
                              static_cast<uint8_t>(width / 256)};
    Send(header, stopped);
    const uint8_t* bytes = PageLineBytes(block, line);
    assert(bytes != nullptr && "PrintPage sends only lines of the allocated page");
    if (bytes != nullptr) {
        Send(bytes, static_cast<size_t>(width), stopped);
        return;
    }
    // Never leave the printer inside a bit image: the announced columns follow, blank.
    static constexpr uint8_t Blank[256] = {};
    for (int left = width; left > 0; left -= static_cast<int>(sizeof Blank)) {
        Send(Blank, static_cast<size_t>(left < 256 ? left : 256), stopped);
    }
}

// Strip g of block b: the even rows, 2/216 inch down, the odd rows, 2/216 inch back and
// one line of 8/72 inch down, so every strip advances the paper by its own 16 rows.
void SendStrip(int block, int strip, bool& stopped) {
    SendPass(block, 2 * strip, stopped);
    Send(BetweenPassesBytes, stopped);
    SendPass(block, 2 * strip + 1, stopped);
    Send(AfterStripBytes, stopped);
}

}  // namespace

void PrintPage() {
    bool stopped = false;
    Send(LineSpacingBytes, stopped);
    Send(StartModeBytes, stopped);
    const int perBlock = GroupsPerBlock();
    // The last strip counted over the whole page; strip g of block b is strip K x b + g.
    const int lastStrip = (PageHeight() - 1) / StripRows;
    for (int b = 0; b < PrintedBlockCount && !stopped && perBlock * b <= lastStrip; ++b) {
        for (int g = 0; g < perBlock && !stopped && perBlock * b + g <= lastStrip; ++g) {
            SendStrip(b, g, stopped);
            if (!stopped) stopped = StopKey();
        }
    }
}
