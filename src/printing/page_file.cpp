/*
 * Writes a printer page as a new .pdf or .png file: the ending of the series name picks the
 * format, WriteNewSeriesFile takes the writer built for it, and both formats fetch their dots row
 * by row through CopyPageRow, which leaves the page unchanged.
 */
#include "printing/page_file.h"

#include <cassert>
#include <cctype>
#include <cstdio>

#include "platform/files/whole_file.h"
#include "platform/pictures/pdf_output.h"
#include "printing/page_picture.h"
#include "printing/printer_page.h"

namespace {

// `ending` must be given in lower case, since only the characters of `text` are lowered:
// "PLOT.PDF" matches ".pdf".
bool EndsWithoutCase(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size()) return false;
    const size_t start = text.size() - ending.size();
    for (size_t i = 0; i < ending.size(); ++i) {
        // A plain char may be negative, which std::tolower does not accept, hence the unsigned
        // value.
        const auto c = static_cast<unsigned char>(text[start + i]);
        if (std::tolower(c) != ending[i]) return false;
    }
    return true;
}

bool WritePagePdfTo(const PrinterPage& page, std::FILE* file, std::string& error) {
    // The page arrives as the untyped `source`, so the row reader needs no capture.
    const OneBitPdfRows rowAt = [](const void* source, int y, unsigned char* packed) {
        CopyPageRow(*static_cast<const PrinterPage*>(source), y, packed);
    };
    return WriteOneBitPdf(file, PageWidth(page), PageHeight(page), HorizontalDpi(page), VerticalDpi(page), rowAt, &page,
                          error);
}

}  // namespace

bool IsPageFileName(const std::string& target) {
    return EndsWithoutCase(target, ".pdf") || EndsWithoutCase(target, ".png");
}

std::string NextPageFileName(const std::string& series, SeriesNumbering numbering) {
    assert(IsPageFileName(series) && "a page file is named .pdf or .png");
    return NextFreeSeriesName(series, numbering);
}

bool WritePageFile(const PrinterPage& page, const std::string& series, std::string& writtenName, std::string& error,
                   SeriesNumbering numbering) {
    assert(IsPageFileName(series) && "a page file is named .pdf or .png");
    // The precondition leaves .png as the only other ending.
    const bool pdf = EndsWithoutCase(series, ".pdf");
    const FileContentWriter writer = [&page, pdf](std::FILE* file, std::string& reason) {
        return pdf ? WritePagePdfTo(page, file, reason) : WritePagePictureTo(page, file, reason);
    };
    return WriteNewSeriesFile(series, writer, writtenName, error, numbering);
}
