// A one-bit picture as a PDF page, through the cairo graphics library: the dots go into a
// one-bit alpha image, which is painted in black onto the white page as a mask. Built as
// the module ethnosim-pdf.so: it takes nothing from the program but its header, and uses
// no C++ runtime.
#include "platform/pictures/pdf_output.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <bit>
#include <cerrno>
#include <cstring>

namespace {

constexpr double PointsPerInch = 72;

// Where cairo's output goes, and the system error of the write that failed.
struct PdfSink {
    std::FILE* file = nullptr;
    int writeError = 0;
};

// After the first failed write nothing more is written: the document is lost anyway.
cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<PdfSink*>(closure);
    if (sink->writeError == 0 && std::fwrite(data, 1, length, sink->file) == length) {
        return CAIRO_STATUS_SUCCESS;
    }
    if (sink->writeError == 0) sink->writeError = errno != 0 ? errno : EIO;
    return CAIRO_STATUS_WRITE_ERROR;
}

// A byte with its bits in the opposite order: bit i becomes bit 7 - i.
constexpr unsigned char Mirrored(unsigned char byte) {
    unsigned char mirrored = 0;
    for (int i = 0; i < 8; ++i) mirrored = static_cast<unsigned char>(mirrored | ((byte >> i) & 1) << (7 - i));
    return mirrored;
}

struct MirrorTable {
    unsigned char of[256] = {};
    constexpr MirrorTable() {
        for (int i = 0; i < 256; ++i) of[i] = Mirrored(static_cast<unsigned char>(i));
    }
};

constexpr MirrorTable Mirror;

// The dots as cairo's one-bit alpha format: 1 is a dot. Its bits follow the machine's
// byte order, so the first dot of a byte is its lowest bit on a little-endian machine
// and its highest on a big-endian one: the rows come first dot in the top bit and are
// mirrored byte by byte on a little-endian machine.
cairo_surface_t* DotMask(int width, int height, OneBitPdfRows rowAt, const void* source) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) return mask;
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    constexpr bool lowBitFirst = std::endian::native == std::endian::little;
    for (int y = 0; y < height; ++y) {
        unsigned char* row = data + static_cast<size_t>(y) * static_cast<size_t>(stride);
        std::memset(row, 0, static_cast<size_t>(stride));
        rowAt(source, y, row);
        if (lowBitFirst) {
            for (int byte = 0; byte < (width + 7) / 8; ++byte) row[byte] = Mirror.of[row[byte]];
        }
    }
    cairo_surface_mark_dirty(mask);
    return mask;
}

// The whole document into `file`: null, or the reason it is not written.
const char* WriteDocument(std::FILE* file, int width, int height, int dotsPerInchX, int dotsPerInchY,
                          OneBitPdfRows rowAt, const void* source) {
    if (width <= 0 || height <= 0 || dotsPerInchX <= 0 || dotsPerInchY <= 0) return "the picture has no size";
    const double pointsPerDotX = PointsPerInch / dotsPerInchX, pointsPerDotY = PointsPerInch / dotsPerInchY;
    PdfSink sink{file, 0};
    cairo_surface_t* mask = DotMask(width, height, rowAt, source);
    cairo_surface_t* document = cairo_pdf_surface_create_for_stream(WriteToSink, &sink, width * pointsPerDotX,
                                                                    height * pointsPerDotY);
    cairo_pdf_surface_set_metadata(document, CAIRO_PDF_METADATA_CREATOR, "ethnosim");
    cairo_t* page = cairo_create(document);
    cairo_set_source_rgb(page, 1, 1, 1);
    cairo_paint(page);
    // One dot is one unit of the image: the scale makes it 1/dpi inch in each direction.
    cairo_scale(page, pointsPerDotX, pointsPerDotY);
    cairo_set_source_rgb(page, 0, 0, 0);
    cairo_pattern_t* dots = cairo_pattern_create_for_surface(mask);
    cairo_pattern_set_filter(dots, CAIRO_FILTER_NEAREST);  // no smoothing: sharp dots
    cairo_mask(page, dots);
    cairo_pattern_destroy(dots);
    cairo_status_t status = cairo_status(page);
    cairo_destroy(page);
    // The document is written out here; a failed write shows in the surface's status.
    cairo_surface_finish(document);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(document);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(mask);
    cairo_surface_destroy(document);
    cairo_surface_destroy(mask);
    // The sink is asked too: the library may finish a document whose write failed
    // without reporting it, and a cut-off document must never pass for a whole one.
    if (status == CAIRO_STATUS_SUCCESS && sink.writeError == 0) return nullptr;
    return sink.writeError != 0 ? std::strerror(sink.writeError) : cairo_status_to_string(status);
}

const PdfWriter Writer = {WriteDocument};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PdfWriter* EthnosimPdfWriter(int version) {
    return version == PdfModuleVersion ? &Writer : nullptr;
}
