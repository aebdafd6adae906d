#include "printing/page_file.h"

#include <cassert>
#include <cctype>
#include <cstdio>

#include "platform/files/whole_file.h"
#include "platform/pictures/pdf_output.h"
#include "printing/page_picture.h"
#include "printing/printer_page.h"

namespace {

bool EndsWithoutCase(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size()) return false;
    const size_t start = text.size() - ending.size();
    for (size_t i = 0; i < ending.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[start + i]);
        if (std::tolower(c) != ending[i]) return false;
    }
    return true;
}

bool WritePagePdfTo(std::FILE* file, std::string& error) {
    return WriteOneBitPdf(file, PageWidth(), PageHeight(), HorizontalDpi(), VerticalDpi(), CopyPageRow, error);
}

}  // namespace

bool IsPageFileName(const std::string& target) {
    return EndsWithoutCase(target, ".pdf") || EndsWithoutCase(target, ".png");
}

std::string NextPageFileName(const std::string& series) {
    assert(IsPageFileName(series) && "a page file is named .pdf or .png");
    return NextFreeSeriesName(series);
}

bool WritePageFile(const std::string& series, std::string& writtenName, std::string& error) {
    assert(IsPageFileName(series) && "a page file is named .pdf or .png");
    const FileContentWriter writer = EndsWithoutCase(series, ".pdf") ? WritePagePdfTo : WritePagePictureTo;
    return WriteNewSeriesFile(series, writer, writtenName, error);
}
