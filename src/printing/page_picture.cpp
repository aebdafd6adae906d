#include "printing/page_picture.h"

#include "platform/keys/key_script.h"
#include "platform/pictures/png_output.h"
#include "printing/printer_page.h"

namespace {

// The writer of the "page:" directives: false when the file cannot be written.
bool WritePagePicture(const std::string& path) {
    return WriteOneBitPng(path, PageWidth(), PageHeight(), CopyPageRow);
}

}  // namespace

bool WritePagePictureTo(std::FILE* file, std::string& error) {
    return WriteOneBitPngTo(file, PageWidth(), PageHeight(), CopyPageRow, error);
}

void InstallPagePictureWriter() { SetPagePictureWriter(WritePagePicture); }
