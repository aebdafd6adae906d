/*
 * Encodes the screen and one-bit pictures as PNG through libpng, pulling one row at a time from a
 * row-filling function. The calls that take a path go through WritePng, which has WriteWholeFile
 * supply the file; those that take an open file go straight to EncodePng. Errors inside libpng
 * leave by a long jump back into EncodePng, so their reason travels in the shared Picture.failure,
 * which has to be cleared before each encoding.
 */
#include "platform/pictures/png_output.h"

#include <array>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files/whole_file.h"
#include "platform/framebuffer/surface.h"

namespace {

struct PictureState {
    std::string failure;  // why the last picture could not be written
};

PictureState Picture;

// Keeps the first reason: a write error sets the system's text, and the "write failed" that
// StopPicture passes on afterwards does not replace it.
void Fail(std::string reason) {
    if (Picture.failure.empty()) Picture.failure = std::move(reason);
}

void WriteBytes(png_structp png, png_bytep data, size_t length) {
    FILE* file = static_cast<FILE*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, file) != length) {
        Fail(std::strerror(errno));
        // Does not return: png_error calls StopPicture, which jumps. The reason has to be recorded
        // before it.
        png_error(png, "write failed");
    }
}

void FlushBytes(png_structp png) {
    if (std::fflush(static_cast<FILE*>(png_get_io_ptr(png))) != 0) {
        Fail(std::strerror(errno));
        png_error(png, "write failed");
    }
}

// libpng's own errors end the picture without a word on the console.
void StopPicture(png_structp png, png_const_charp message) {
    Fail(message);
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Encodes rows produced by `fillRow` (row index -> bytes of that row) into `file`.
template <typename FillRow>
bool EncodePng(FILE* file, int width, int height, int colourType, int bitDepth, FillRow fillRow,
               size_t rowBytes) {
    std::vector<png_byte> row(rowBytes);  // before setjmp: a jump back must not skip its end
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, StopPicture, IgnoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        Fail("not enough memory");
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // Zero on the first pass, non-zero when StopPicture jumps here. png and info are not changed
    // after this point, so both still hold their values for the clean-up.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, file, WriteBytes, FlushBytes);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The one buffer serves every row, so fillRow must set all the bytes of its row or dots of the
    // row before show through.
    for (int y = 0; y < height; ++y) {
        fillRow(y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The picture written whole under its name: a failed write leaves nothing of it.
template <typename FillRow>
bool WritePng(const std::string& path, int width, int height, int colourType, int bitDepth,
              FillRow fillRow, size_t rowBytes) {
    Picture.failure.clear();
    std::string error;
    const bool written = WriteWholeFile(
        path,
        [&](std::FILE* file, std::string&) {
            return EncodePng(file, width, height, colourType, bitDepth, fillRow, rowBytes);
        },
        error);
    // Covers failures outside the encoder; a reason recorded during the encoding stays.
    if (!written) Fail(error);
    return written;
}

// One-bit grey rows, 1 white, so a black dot is a cleared bit: the source's row inverted,
// byte by byte (its bits past the width, 0, become white padding).
auto GreyRows(int width, OneBitRows rowAt) {
    // For width 10 a row is 2 bytes: a lone black dot in column 0 comes as 80 00 hex and leaves as
    // 7F FF.
    return [width, rowAt](int y, png_byte* row) {
        rowAt(y, row);
        for (int byte = 0; byte < (width + 7) / 8; ++byte) row[byte] = static_cast<png_byte>(~row[byte]);
    };
}

// The screen's rows through the palette, three bytes a pixel.
auto ScreenRows() {
    std::array<uint32_t, PaletteSize> rgb{};
    for (int i = 0; i < PaletteSize; ++i) rgb[static_cast<size_t>(i)] = PaletteRgb(i);
    // The colour table is captured by value because the function outlives this call.
    return [rgb, pixels = ScreenPixels()](int y, png_byte* row) {
        for (int x = 0; x < ScreenWidth; ++x) {
            // Only the low four bits choose the colour, so a pixel of 0x1F gives colour 15.
            const uint32_t colour = rgb[pixels[y * ScreenWidth + x] & 0x0F];
            row[3 * x] = static_cast<png_byte>(colour >> 16);
            row[3 * x + 1] = static_cast<png_byte>(colour >> 8);
            row[3 * x + 2] = static_cast<png_byte>(colour);
        }
    };
}

}  // namespace

bool WriteScreenPng(const std::string& path) {
    return WritePng(path, ScreenWidth, ScreenHeight, PNG_COLOR_TYPE_RGB, 8, ScreenRows(), ScreenWidth * 3);
}

bool WriteScreenPngTo(std::FILE* file, std::string& error) {
    Picture.failure.clear();
    const bool written = EncodePng(file, ScreenWidth, ScreenHeight, PNG_COLOR_TYPE_RGB, 8, ScreenRows(), ScreenWidth * 3);
    if (!written) error = Picture.failure.empty() ? "the picture cannot be made" : Picture.failure;
    return written;
}

bool WriteOneBitPng(const std::string& path, int width, int height, OneBitRows rowAt) {
    if (width <= 0 || height <= 0) {
        // Assigned directly, since Fail would keep the reason of an earlier picture.
        Picture.failure = "the picture has no pixels";
        return false;
    }
    // Rounded up to whole bytes: 640 dots take 80, 641 take 81.
    return WritePng(path, width, height, PNG_COLOR_TYPE_GRAY, 1, GreyRows(width, rowAt),
                    static_cast<size_t>((width + 7) / 8));
}

bool WriteOneBitPngTo(std::FILE* file, int width, int height, OneBitRows rowAt, std::string& error) {
    Picture.failure.clear();
    if (width <= 0 || height <= 0) {
        error = "the picture has no pixels";
        return false;
    }
    const bool written = EncodePng(file, width, height, PNG_COLOR_TYPE_GRAY, 1, GreyRows(width, rowAt),
                                   static_cast<size_t>((width + 7) / 8));
    if (!written) error = Picture.failure.empty() ? "the picture cannot be made" : Picture.failure;
    return written;
}

// A reference to the shared text, empty after a success; the next picture changes it, so copy it
// to keep it.
const std::string& PictureFailure() { return Picture.failure; }
