#include "platform/pictures/png_output.h"

#include <png.h>
#include <array>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files/whole_file.h"
#include "platform/framebuffer/surface.h"

namespace {

// Where an encoding writes, and why it failed: the first reason met.
struct PngSink {
    FILE* file = nullptr;
    std::string failure;
};

PngSink& SinkOf(png_structp png) { return *static_cast<PngSink*>(png_get_io_ptr(png)); }

void Fail(PngSink& sink, std::string reason) {
    if (sink.failure.empty()) sink.failure = std::move(reason);
}

void WriteBytes(png_structp png, png_bytep data, size_t length) {
    PngSink& sink = SinkOf(png);
    if (std::fwrite(data, 1, length, sink.file) != length) {
        Fail(sink, std::strerror(errno));
        png_error(png, "write failed");
    }
}

void FlushBytes(png_structp png) {
    PngSink& sink = SinkOf(png);
    if (std::fflush(sink.file) != 0) {
        Fail(sink, std::strerror(errno));
        png_error(png, "write failed");
    }
}

// libpng's own errors end the picture without a word on the console.
void StopPicture(png_structp png, png_const_charp message) {
    Fail(*static_cast<PngSink*>(png_get_error_ptr(png)), message);
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Encodes rows produced by `fillRow` (row index -> bytes of that row) into the sink's
// file; false with the reason in the sink.
template <typename FillRow>
bool EncodePng(PngSink& sink, int width, int height, int colourType, int bitDepth, FillRow fillRow, size_t rowBytes) {
    std::vector<png_byte> row(rowBytes);  // before setjmp: a jump back must not skip its end
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, StopPicture, IgnoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        Fail(sink, "not enough memory");
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, WriteBytes, FlushBytes);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        fillRow(y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Into an open file: false with the encoder's reason.
template <typename FillRow>
bool EncodePngTo(FILE* file, int width, int height, int colourType, int bitDepth, FillRow fillRow, size_t rowBytes,
                 std::string& error) {
    PngSink sink{file, {}};
    const bool written = EncodePng(sink, width, height, colourType, bitDepth, fillRow, rowBytes);
    if (!written) error = sink.failure.empty() ? "the picture cannot be made" : sink.failure;
    return written;
}

// The picture written whole under its name: a failed write leaves nothing of it. The
// encoder's reason comes before the file's.
template <typename FillRow>
bool WritePng(const std::string& path, int width, int height, int colourType, int bitDepth, FillRow fillRow,
              size_t rowBytes, std::string& error) {
    PngSink sink;
    std::string fileError;
    const bool written = WriteWholeFile(
        path,
        [&](std::FILE* file, std::string&) {
            sink.file = file;
            return EncodePng(sink, width, height, colourType, bitDepth, fillRow, rowBytes);
        },
        fileError);
    if (!written) error = sink.failure.empty() ? fileError : sink.failure;
    return written;
}

// One-bit grey rows, 1 white, so a black dot is a cleared bit: the source's row inverted,
// byte by byte (its bits past the width, 0, become white padding).
auto GreyRows(const OneBitPicture& picture) {
    return [picture](int y, png_byte* row) {
        picture.rowAt(picture.source, y, row);
        for (int byte = 0; byte < (picture.width + 7) / 8; ++byte) row[byte] = static_cast<png_byte>(~row[byte]);
    };
}

size_t OneBitRowBytes(const OneBitPicture& picture) { return static_cast<size_t>((picture.width + 7) / 8); }

constexpr const char* NoPixels = "the picture has no pixels";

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

// The rows of a box of the screen, every pixel `scale` times across and down.
auto ScreenBoxRows(const ScreenBox& box, int scale) {
    std::array<uint32_t, PaletteSize> rgb{};
    for (int i = 0; i < PaletteSize; ++i) rgb[static_cast<size_t>(i)] = PaletteRgb(i);
    return [rgb, box, scale, pixels = ScreenPixels()](int y, png_byte* row) {
        const int screenY = box.top + y / scale;
        png_byte* out = row;
        for (int x = box.left; x <= box.right; ++x) {
            const uint32_t colour = rgb[pixels[screenY * ScreenWidth + x] & 0x0F];
            for (int copy = 0; copy < scale; ++copy) {
                *out++ = static_cast<png_byte>(colour >> 16);
                *out++ = static_cast<png_byte>(colour >> 8);
                *out++ = static_cast<png_byte>(colour);
            }
        }
    };
}

}  // namespace

bool WriteScreenBoxPngTo(std::FILE* file, const ScreenBox& box, int scale, std::string& error) {
    if (!IsScreenBoxPicture(box, scale)) {
        error = NoPixels;
        return false;
    }
    const int width = (box.right - box.left + 1) * scale, height = (box.bottom - box.top + 1) * scale;
    return EncodePngTo(file, width, height, PNG_COLOR_TYPE_RGB, 8, ScreenBoxRows(box, scale),
                       static_cast<size_t>(width) * 3, error);
}

bool WriteScreenPng(const std::string& path, std::string& error) {
    return WritePng(path, ScreenWidth, ScreenHeight, PNG_COLOR_TYPE_RGB, 8, ScreenRows(), ScreenWidth * 3, error);
}

bool WriteScreenPngTo(std::FILE* file, std::string& error) {
    return EncodePngTo(file, ScreenWidth, ScreenHeight, PNG_COLOR_TYPE_RGB, 8, ScreenRows(), ScreenWidth * 3, error);
}

bool WriteOneBitPng(const std::string& path, const OneBitPicture& picture, std::string& error) {
    if (picture.width <= 0 || picture.height <= 0) {
        error = NoPixels;
        return false;
    }
    return WritePng(path, picture.width, picture.height, PNG_COLOR_TYPE_GRAY, 1, GreyRows(picture),
                    OneBitRowBytes(picture), error);
}

bool WriteOneBitPngTo(std::FILE* file, const OneBitPicture& picture, std::string& error) {
    if (picture.width <= 0 || picture.height <= 0) {
        error = NoPixels;
        return false;
    }
    return EncodePngTo(file, picture.width, picture.height, PNG_COLOR_TYPE_GRAY, 1, GreyRows(picture),
                       OneBitRowBytes(picture), error);
}
