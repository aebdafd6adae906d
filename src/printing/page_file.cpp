/*
 * Keeps the first name of a file series and writes the printer page under the next free name of
 * it. The target's ending selects a writer callback, which is handed to the series function
 * together with the target; the PDF callback passes CopyPageRow on as the source of the dots. A
 * non-empty target must be set before WritePageFile is called.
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

struct PageFileState {
    std::string target;  // first name of the series; empty: printing goes to the port
};

PageFileState PageFile;

// Only text is folded to lower case, so ending must be given in lower case: "plot.PDF" then
// matches ".pdf".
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

void SetPageFileTarget(const std::string& target) {
    assert((target.empty() || IsPageFileName(target)) && "a page file is named .pdf or .png");
    PageFile.target = target;
}

const std::string& PageFileTarget() { return PageFile.target; }

std::string NextPageFileName() { return NextFreeSeriesName(PageFile.target); }

bool WritePageFile(std::string& writtenName, std::string& error) {
    assert(!PageFile.target.empty() && "WritePageFile needs a page file target");
    // The assertion in SetPageFileTarget leaves .png as the only other ending.
    const FileContentWriter writer = EndsWithoutCase(PageFile.target, ".pdf") ? WritePagePdfTo
                                                                              : WritePagePictureTo;
    return WriteNewSeriesFile(PageFile.target, writer, writtenName, error);
}
