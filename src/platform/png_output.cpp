#include "platform/png_output.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/surface.h"

namespace {

// Writes rows produced by `fillRow` (row index -> bytes of that row) as a PNG.
template <typename FillRow>
bool WritePng(const std::string& path, int width, int height, int colourType, int bitDepth,
              FillRow fillRow, size_t rowBytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(rowBytes);
    for (int y = 0; y < height; ++y) {
        fillRow(y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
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
    // Grey, one bit per pixel: 1 is white, so a black dot is a cleared bit.
    auto fillRow = [&](int y, png_byte* row) {
        for (int byte = 0; byte < (width + 7) / 8; ++byte) row[byte] = 0xFF;
        for (int x = 0; x < width; ++x) {
            if (dotAt(x, y)) row[x / 8] &= static_cast<png_byte>(~(0x80 >> (x % 8)));
        }
    };
    return WritePng(path, width, height, PNG_COLOR_TYPE_GRAY, 1, fillRow,
                    static_cast<size_t>((width + 7) / 8));
}
