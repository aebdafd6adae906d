// The PNG writers of the web build, which has no libpng: the program's own encoder. The
// rows go unfiltered into zlib's stored blocks (deflate without compression), which every
// reader takes; a screen is about 0.9 MB instead of a few kilobytes, and is made in a
// fraction of the time. Their bytes differ from the native build's, their pixels do not.
#include "platform/pictures/png_output.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/files/whole_file.h"
#include "platform/framebuffer/surface.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr std::array<uint32_t, 256> CrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> Crc = CrcTable();

void AppendBigEndian(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk: its length, its type and data, and the CRC-32 of those two.
void AppendChunk(Bytes& out, const char (&type)[5], const Bytes& data) {
    AppendBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t checked = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = checked; i < out.size(); ++i) crc = Crc[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
    AppendBigEndian(out, crc ^ 0xFFFFFFFFu);
}

// The zlib stream of `raw` in stored blocks of at most 65535 bytes, with its Adler-32.
Bytes StoredZlib(const Bytes& raw) {
    Bytes out = {0x78, 0x01};
    size_t at = 0;
    do {
        const size_t length = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);
        const uint16_t n = static_cast<uint16_t>(length);
        out.insert(out.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(~n),
                               static_cast<uint8_t>(~n >> 8)});
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (const uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    AppendBigEndian(out, b << 16 | a);
    return out;
}

// The whole PNG of rows made by `fillRow(y, row)`, each `rowBytes` long.
template <typename FillRow>
Bytes EncodePng(int width, int height, uint8_t colourType, uint8_t bitDepth, FillRow fillRow, size_t rowBytes) {
    Bytes header;
    AppendBigEndian(header, static_cast<uint32_t>(width));
    AppendBigEndian(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {bitDepth, colourType, 0, 0, 0});
    Bytes raw(static_cast<size_t>(height) * (rowBytes + 1));
    for (int y = 0; y < height; ++y) fillRow(y, raw.data() + static_cast<size_t>(y) * (rowBytes + 1) + 1);
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", StoredZlib(raw));
    AppendChunk(png, "IEND", {});
    return png;
}

bool WriteBytesTo(std::FILE* file, const Bytes& bytes, std::string& error) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0) return true;
    error = std::strerror(errno);
    return false;
}

bool WriteBytes(const std::string& path, const Bytes& bytes, std::string& error) {
    return WriteWholeFile(
        path, [&](std::FILE* file, std::string& reason) { return WriteBytesTo(file, bytes, reason); }, error);
}

constexpr uint8_t ColourTypeGrey = 0, ColourTypeRgb = 2;

// A box of the screen's rows through the palette, three bytes a pixel, each pixel made a
// square of `scale` x `scale`.
Bytes ScreenBoxPng(const ScreenBox& box, int scale) {
    std::array<uint32_t, PaletteSize> rgb{};
    for (int i = 0; i < PaletteSize; ++i) rgb[static_cast<size_t>(i)] = PaletteRgb(i);
    const uint8_t* pixels = ScreenPixels();
    const int width = (box.right - box.left + 1) * scale, height = (box.bottom - box.top + 1) * scale;
    return EncodePng(
        width, height, ColourTypeRgb, 8,
        [&](int y, uint8_t* row) {
            const int screenY = box.top + y / scale;
            uint8_t* out = row;
            for (int x = box.left; x <= box.right; ++x) {
                const uint32_t colour = rgb[pixels[screenY * ScreenWidth + x] & 0x0F];
                for (int copy = 0; copy < scale; ++copy) {
                    *out++ = static_cast<uint8_t>(colour >> 16);
                    *out++ = static_cast<uint8_t>(colour >> 8);
                    *out++ = static_cast<uint8_t>(colour);
                }
            }
        },
        static_cast<size_t>(width) * 3);
}

Bytes ScreenPng() { return ScreenBoxPng({0, 0, ScreenWidth - 1, ScreenHeight - 1}, 1); }

// One-bit grey rows, 1 white: the source's row inverted (its padding bits become white).
Bytes OneBitPng(const OneBitPicture& picture) {
    const size_t rowBytes = static_cast<size_t>((picture.width + 7) / 8);
    return EncodePng(
        picture.width, picture.height, ColourTypeGrey, 1,
        [&](int y, uint8_t* row) {
            picture.rowAt(picture.source, y, row);
            for (size_t byte = 0; byte < rowBytes; ++byte) row[byte] = static_cast<uint8_t>(~row[byte]);
        },
        rowBytes);
}

constexpr const char* NoPixels = "the picture has no pixels";

}  // namespace

bool WriteScreenPng(const std::string& path, std::string& error) { return WriteBytes(path, ScreenPng(), error); }

bool WriteScreenPngTo(std::FILE* file, std::string& error) { return WriteBytesTo(file, ScreenPng(), error); }

bool WriteScreenBoxPngTo(std::FILE* file, const ScreenBox& box, int scale, std::string& error) {
    if (!IsScreenBoxPicture(box, scale)) {
        error = NoPixels;
        return false;
    }
    return WriteBytesTo(file, ScreenBoxPng(box, scale), error);
}

bool WriteOneBitPng(const std::string& path, const OneBitPicture& picture, std::string& error) {
    if (picture.width <= 0 || picture.height <= 0) {
        error = NoPixels;
        return false;
    }
    return WriteBytes(path, OneBitPng(picture), error);
}

bool WriteOneBitPngTo(std::FILE* file, const OneBitPicture& picture, std::string& error) {
    if (picture.width <= 0 || picture.height <= 0) {
        error = NoPixels;
        return false;
    }
    return WriteBytesTo(file, OneBitPng(picture), error);
}
