#pragma once
// The printer page as a picture: the key scripts' "page:FILE.png" directive writes it as a
// one-bit PNG of PageWidth x PageHeight, black dots on white.

#include <string>

bool WritePagePicture(const std::string& path);  // false when the file cannot be written
void InstallPagePictureWriter();                 // makes "page:" directives call WritePagePicture
