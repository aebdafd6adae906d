#include "printing/page_picture.h"

#include "platform/keys/key_script.h"
#include "platform/pictures/png_output.h"
#include "printing/printer_page.h"

bool WritePagePicture(const std::string& path) {
    return WriteOneBitPng(path, PageWidth(), PageHeight(), PageDot);
}

bool WritePagePictureTo(std::FILE* file, std::string& error) {
    return WriteOneBitPngTo(file, PageWidth(), PageHeight(), PageDot, error);
}

void InstallPagePictureWriter() { SetPagePictureWriter(WritePagePicture); }
