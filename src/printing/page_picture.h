#pragma once
// The printer page as a picture: the key scripts' "page:FILE.png" directive writes it as a
// one-bit PNG of PageWidth x PageHeight, black dots on white. A page file (page_file.h)
// of a ".png" target is the same picture.

#include <cstdio>
#include <string>

bool WritePagePictureTo(std::FILE* file, std::string& error);  // into an open file; false with why
void InstallPagePictureWriter();  // makes "page:" directives write the picture to their file
