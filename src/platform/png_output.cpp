#include "platform/png_output.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/surface.h"

namespace {

// What went wrong inside libpng: the system error of a failed write, else its message.
struct PngFailure {
    int systemError = 0;
    std::string message;
};

[[noreturn]] void StopPng(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    failure->systemError = errno;
    failure->message = message != nullptr ? message : "";
    png_longjmp(png, 1);
}

void IgnorePngWarning(png_structp, png_const_charp) {}

// Writes rows produced by `fillRow` (row index -> bytes of that row) as a PNG into an open
// file, which stays open; false with the reason in `error`.
template <typename FillRow>
bool WritePngTo(std::FILE* file, int width, int height, int colourType, int bitDepth,
                FillRow fillRow, size_t rowBytes, std::string& error) {
    // Made before libpng can jump back here, so that no object is skipped on the way out;
    // the failure is recorded off the stack, where the jump keeps what was written.
    std::vector<png_byte> row(rowBytes);
    const auto failure = std::make_unique<PngFailure>();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, failure.get(), StopPng, IgnorePngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (failure->systemError != 0) {
            error = std::strerror(failure->systemError);
        } else {
            error = failure->message.empty() ? "the picture cannot be made" : failure->message;
        }
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        fillRow(y, row.data());
        errno = 0;
        png_write_row(png, row.data());
    }
    errno = 0;
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The same into a file of its own, created or emptied first.
template <typename FillRow>
bool WritePng(const std::string& path, int width, int height, int colourType, int bitDepth,
              FillRow fillRow, size_t rowBytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::string ignored;
    const bool written = WritePngTo(file, width, height, colourType, bitDepth, fillRow, rowBytes, ignored);
    return std::fclose(file) == 0 && written;
}

// One-bit grey rows, 1 white, so a black dot is a cleared bit.
auto OneBitRows(int width, bool (*dotAt)(int x, int y)) {
    return [width, dotAt](int y, png_byte* row) {
        for (int byte = 0; byte < (width + 7) / 8; ++byte) row[byte] = 0xFF;
        for (int x = 0; x < width; ++x) {
            if (dotAt(x, y)) row[x / 8] &= static_cast<png_byte>(~(0x80 >> (x % 8)));
        }
    };
}

}  // namespace

bool WriteScreenPng(const std::string& path) {
    uint32_t rgb[PaletteSize];
    for (int i = 0; i < PaletteSize; ++i) rgb[i] = PaletteRgb(i);
    const uint8_t* pixels = ScreenPixels();
    auto fillRow = [&](int y, png_byte* row) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const uint32_t colour = rgb[pixels[y * ScreenWidth + x] & 0x0F];
            row[3 * x] = static_cast<png_byte>(colour >> 16);
            row[3 * x + 1] = static_cast<png_byte>(colour >> 8);
            row[3 * x + 2] = static_cast<png_byte>(colour);
        }
    };
    return WritePng(path, ScreenWidth, ScreenHeight, PNG_COLOR_TYPE_RGB, 8, fillRow,
                    ScreenWidth * 3);
}

bool WriteOneBitPng(const std::string& path, int width, int height, bool (*dotAt)(int x, int y)) {
    if (width <= 0 || height <= 0) return false;
    return WritePng(path, width, height, PNG_COLOR_TYPE_GRAY, 1, OneBitRows(width, dotAt),
                    static_cast<size_t>((width + 7) / 8));
}

bool WriteOneBitPngTo(std::FILE* file, int width, int height, bool (*dotAt)(int x, int y),
                      std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the picture has no size";
        return false;
    }
    return WritePngTo(file, width, height, PNG_COLOR_TYPE_GRAY, 1, OneBitRows(width, dotAt),
                      static_cast<size_t>((width + 7) / 8), error);
}
