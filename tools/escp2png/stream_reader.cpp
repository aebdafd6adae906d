// The printer stream reader: a head that moves and prints, then the picture of its passes.
// [SECTION] constants   [SECTION] records   [SECTION] helpers   [SECTION] reading
#include "escp2png/stream_reader.h"

#include <algorithm>
#include <cstdio>

namespace {

// [SECTION] constants
constexpr uint8_t Esc = 0x1B;
constexpr uint8_t CarriageReturn = 0x0D;
constexpr uint8_t LineFeed = 0x0A;
constexpr int PinCount = 8;
constexpr int64_t PinPitch = 3;          // 1/216 inch: pins are 1/72 inch apart
constexpr int64_t SpacingUnit = 3;       // ESC A counts in 1/72 inch
constexpr int64_t StartingSpacing = 36;  // 1/6 inch until ESC 2 sets another
constexpr uint8_t ClassicImageMode = 3;  // ESC * 3: 120 dots per inch in the classic dialect
constexpr uint8_t EscpImageMode = 1;     // ESC * 1 (and ESC L): 120 dots per inch in ESC/P

// [SECTION] records
// One pass of the head: where it stood and the column bytes it printed.
struct Pass {
    int64_t position = 0;  // 1/216 inch below the top
    int64_t column = 0;    // first column
    size_t offset = 0;     // first column byte in the stream
    int64_t count = 0;     // columns
};

struct Head {
    int64_t position = 0;  // 1/216 inch below the top
    int64_t column = 0;
    int64_t pendingSpacing = StartingSpacing;  // set by ESC A
    int64_t spacing = StartingSpacing;         // in force: what LF feeds
};

// [SECTION] helpers
// The picture row of a dot at `position` (1/216 inch): floor(position x 144 / 216).
int64_t RowAt(int64_t position) { return position * 2 / 3; }

std::string Hex(uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

std::string At(size_t offset) { return "byte " + std::to_string(offset) + ": "; }

// The ESC commands of each dialect; J and j feed the same in both.
bool KnownIn(uint8_t command, bool classic) {
    switch (command) {
        case '2':
        case 'A':
        case '*':
        case 'J':
        case 'j': return true;
        case '5': return classic;
        case '3':
        case 'L':
        case 'U': return !classic;
        default: return false;
    }
}

std::string OtherDialect(PrinterDialect dialect) {
    return std::string(PrinterDialectName(dialect == PrinterDialect::Classic ? PrinterDialect::Escp
                                                                             : PrinterDialect::Classic));
}

std::string CommandName(uint8_t command) {
    if (command >= 0x21 && command <= 0x7E) return std::string("ESC ") + static_cast<char>(command);
    return "ESC " + Hex(command);
}

// Takes the passes into the picture; false when it would be too big to draw.
bool DrawPasses(const std::vector<uint8_t>& stream, const std::vector<Pass>& passes, PrintedPicture& picture,
                std::string& error) {
    int64_t width = 0, height = 0;
    for (const Pass& pass : passes) {
        width = std::max(width, pass.column + pass.count);
        height = std::max(height, RowAt(pass.position + PinPitch * (PinCount - 1)) + 1);
    }
    if (width == 0) {
        error = "the stream prints nothing (it holds no bit-image columns)";
        return false;
    }
    if (width > MaxPictureSide || height > MaxPictureSide || width * height > MaxPictureDots) {
        error = "the picture would be " + std::to_string(width) + " x " + std::to_string(height) +
                " dots, more than this reader draws (" + std::to_string(MaxPictureSide) + " a side, " +
                std::to_string(MaxPictureDots) + " in all)";
        return false;
    }
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.dots.assign(static_cast<size_t>(width * height), 0);
    for (const Pass& pass : passes) {
        for (int64_t i = 0; i < pass.count; ++i) {
            const uint8_t column = stream[pass.offset + static_cast<size_t>(i)];
            for (int pin = 0; pin < PinCount; ++pin) {
                if ((column & (0x80 >> pin)) == 0) continue;
                const int64_t row = RowAt(pass.position + PinPitch * pin);
                picture.dots[static_cast<size_t>(row * width + pass.column + i)] = 1;
            }
        }
    }
    return true;
}

}  // namespace

bool PrintedPicture::Dot(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return dots[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0;
}

// [SECTION] reading
bool ReadPrinterStream(const std::vector<uint8_t>& stream, PrinterDialect dialect, PrintedPicture& picture,
                       std::string& error) {
    picture = PrintedPicture{};
    const bool classic = dialect == PrinterDialect::Classic;
    const std::string dialectName(PrinterDialectName(dialect));
    Head head;
    std::vector<Pass> passes;
    size_t at = 0;
    while (at < stream.size()) {
        const size_t start = at;
        const uint8_t byte = stream[at++];
        if (byte == CarriageReturn) {
            head.column = 0;
            continue;
        }
        if (byte == LineFeed) {
            head.position += head.spacing;
            continue;
        }
        if (byte != Esc) {
            error = At(start) + Hex(byte) + " is not a command this reader knows";
            return false;
        }
        if (at == stream.size()) {
            error = At(start) + "the stream ends inside an ESC command";
            return false;
        }
        const uint8_t command = stream[at++];
        const std::string name = CommandName(command);
        if (!KnownIn(command, classic)) {
            error = At(start) + name + " is not a command this reader knows in the " + dialectName + " dialect";
            if (KnownIn(command, !classic)) error += " (it is one of the " + OtherDialect(dialect) + " dialect)";
            return false;
        }
        const bool takesParameter = command != '2';
        if (takesParameter && at == stream.size()) {
            error = At(start) + "the stream ends inside " + name + " (its parameter is missing)";
            return false;
        }
        switch (command) {
            case '2':
                // classic: the ESC A spacing in force; escp: lines of 1/6 inch.
                head.spacing = classic ? head.pendingSpacing : StartingSpacing;
                break;
            case 'A':
                // classic: in force after the next ESC 2; escp: at once.
                head.pendingSpacing = SpacingUnit * stream[at++];
                if (!classic) head.spacing = head.pendingSpacing;
                break;
            case '3': head.spacing = stream[at++]; break;
            case 'U': ++at; break;
            case 'J': head.position += stream[at++]; break;
            case 'j':
                head.position -= stream[at++];
                if (head.position < 0) {
                    error = At(start) + "ESC j feeds the paper back above the top of the picture";
                    return false;
                }
                break;
            case '5':
                if (stream[at] != 0) {
                    error = At(start) + "ESC 5 " + std::to_string(stream[at]) + " is not known (only ESC 5 0)";
                    return false;
                }
                ++at;
                break;
            case '*':
            case 'L': {
                // ESC L nL nH is ESC * 1 nL nH.
                const uint8_t mode = command == 'L' ? EscpImageMode : stream[at++];
                const uint8_t expected = classic ? ClassicImageMode : EscpImageMode;
                const std::string image = command == 'L' ? "ESC L" : "ESC * " + std::to_string(mode);
                if (mode != expected) {
                    error = At(start) + image + " is not known in the " + dialectName +
                            " dialect (only bit-image mode " + std::to_string(expected) + ", 120 dots per inch)";
                    if (mode == (classic ? EscpImageMode : ClassicImageMode)) {
                        error += "; it is the mode of the " + OtherDialect(dialect) + " dialect";
                    }
                    return false;
                }
                if (stream.size() - at < 2) {
                    error = At(start) + "the stream ends inside " + image + " (its column count is missing)";
                    return false;
                }
                const int64_t count = stream[at] + 256 * stream[at + 1];
                at += 2;
                const int64_t present = static_cast<int64_t>(stream.size() - at);
                if (present < count) {
                    error = At(start) + "the stream ends inside " + image + " (" + std::to_string(count) +
                            " columns announced, " + std::to_string(present) + " present)";
                    return false;
                }
                if (count > 0) passes.push_back({head.position, head.column, at, count});
                head.column += count;
                at += static_cast<size_t>(count);
                break;
            }
            default: break;  // KnownIn lets no other command through
        }
    }
    return DrawPasses(stream, passes, picture, error);
}
