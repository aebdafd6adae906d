#pragma once
// The step of the print command that the tests check on its own.

#include <string>
#include <vector>

#include "toolkit/raster_font.h"

// The messages of the print window in `font`, each wrapped over the lines of the window,
// the last line shown ending in "..." when more follow.
std::vector<std::string> PrintWindowLines(const RasterFont& font, const std::vector<std::string>& messages);
