#pragma once
// A printer page as a picture: the key scripts' "page:FILE.png" directive writes it as a
// one-bit PNG of PageWidth x PageHeight, black dots on white. A page file (page_file.h)
// of a ".png" target is the same picture.

#include <cstdio>
#include <string>

#include "printing/printer_page.h"

// Into an open file; false with why.
bool WritePagePictureTo(const PrinterPage& page, std::FILE* file, std::string& error);
// Makes "page:" directives write `page` to their file; null: no page, as before any.
// The page must stay where it is while it is installed.
void InstallPagePictureWriter(const PrinterPage* page);
