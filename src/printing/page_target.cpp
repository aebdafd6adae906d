#include "printing/page_target.h"

#include <cstdint>

#include "printing/printer_page.h"

// The page works in 16-bit coordinates; the font's are narrowed on the way in.
const RenderTarget PageTarget = {
    PageX,
    PageY,
    [](int x, int y) { MovePageTo(static_cast<int16_t>(x), static_cast<int16_t>(y)); },
    [](int dx, int dy) { MovePageRel(static_cast<int16_t>(dx), static_cast<int16_t>(dy)); },
    PageInk,
    [](int x, int y, uint8_t ink) { PutPagePixel(static_cast<int16_t>(x), static_cast<int16_t>(y), ink); },
    [](int x, int y) {
        DrawPageLine(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + 1),
                     static_cast<int16_t>(y));
    },
};
