/*
 * Adapts a printer page to the raster font's callbacks: each recovers the page from the untyped
 * surface pointer and forwards to the page's own operation, so cursor, ink and clipping stay with
 * the page.
 */
#include "printing/page_target.h"

#include <cstdint>

namespace {

PrinterPage& PageOf(void* surface) { return *static_cast<PrinterPage*>(surface); }

}  // namespace

// The page works in 16-bit coordinates; the font's are narrowed on the way in.
RenderTarget PageTarget(PrinterPage& page) {
    return {
        &page,
        [](void* surface) { return PageX(PageOf(surface)); },
        [](void* surface) { return PageY(PageOf(surface)); },
        [](void* surface, int x, int y) {
            MovePageTo(PageOf(surface), static_cast<int16_t>(x), static_cast<int16_t>(y));
        },
        [](void* surface, int dx, int dy) {
            MovePageRel(PageOf(surface), static_cast<int16_t>(dx), static_cast<int16_t>(dy));
        },
        [](void* surface) { return PageInk(PageOf(surface)); },
        [](void* surface, int x, int y, uint8_t ink) {
            PutPagePixel(PageOf(surface), static_cast<int16_t>(x), static_cast<int16_t>(y), ink);
        },
        [](void* surface, int x, int y) {
            // At pen width 0 this inks the two dots x and x + 1; width 1 widens it to x..x + 2 on
            // rows y and y + 1.
            DrawPageLine(PageOf(surface), static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + 1),
                         static_cast<int16_t>(y));
        },
    };
}
