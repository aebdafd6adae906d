/*
 * Presents the page as a one-bit picture whose rows CopyPageRow packs on request, written either
 * into an open file or to the path of a script directive.
 */
#include "printing/page_picture.h"

#include "platform/keys/key_script.h"
#include "platform/pictures/png_output.h"

namespace {

const PrinterPage& PageOf(const void* source) { return *static_cast<const PrinterPage*>(source); }

OneBitPicture PictureOf(const PrinterPage& page) {
    // The picture holds the page's address, not its dots.
    return {PageWidth(page), PageHeight(page), &page,
            [](const void* source, int y, uint8_t* packed) { CopyPageRow(PageOf(source), y, packed); }};
}

// The writer of the "page:" directives: false with the reason when the file cannot be written.
bool WritePagePicture(const void* page, const std::string& path, std::string& error) {
    return WriteOneBitPng(path, PictureOf(PageOf(page)), error);
}

}  // namespace

bool WritePagePictureTo(const PrinterPage& page, std::FILE* file, std::string& error) {
    return WriteOneBitPngTo(file, PictureOf(page), error);
}

void InstallPagePictureWriter(const PrinterPage* page) {
    // The writer is installed only together with a page, because it dereferences that pointer
    // unchecked.
    SetPagePictureWriter(page != nullptr ? WritePagePicture : nullptr, page);
}
