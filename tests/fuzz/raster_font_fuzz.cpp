// Fuzz target: any bytes as a raster font file, read the way the program reads its fonts
// and drawn in every style, every code 0..255, on the screen and into the printer page,
// both inside and across the edges of a clipped viewport and of a page window.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/files/files.h"
#include "platform/framebuffer/surface.h"
#include "printing/page_target.h"
#include "printing/printer_page.h"
#include "toolkit/raster_font.h"
#include "toolkit/screen_state.h"

namespace {

constexpr const char* FontFileName = "fuzz.fnt";

struct FontStyle {
    uint8_t flags;
    uint8_t slantDivisor;
};

// Divisor 0 slants the most (it acts as 1).
constexpr FontStyle FontStyles[] = {{0, 3}, {StyleBold, 3}, {StyleSlant, 0}, {StyleBold | StyleSlant, 3}};

std::string EveryCode() {
    std::string codes;
    for (int code = 0; code <= 255; ++code) codes.push_back(static_cast<char>(code));
    return codes;
}

const std::string AllCodes = EveryCode();

// Every code from left of the screen across its bottom edge, unclipped; then centred on
// a small clipped viewport at the right edge, across its top.
void DrawOnScreen(const RasterFont& font) {
    SetViewport(0, 0, ScreenWidth - 1, ScreenHeight - 1, false);
    DrawTextAt(ScreenTarget, font, -7, ScreenHeight - 6, AllCodes);
    SetViewport(600, 3, ScreenWidth - 1, 40, true);
    DrawTextCentred(ScreenTarget, font, 0, 39, -4, AllCodes);
}

// The same on the page: the full page window, then a small one reaching past the raster.
void DrawOnPage(PrinterPage& page, const RasterFont& font) {
    SetFullPageWindow(page);
    DrawTextAt(PageTarget(page), font, -7, PageHeight(page) - 6, AllCodes);
    SetPageWindow(page, static_cast<int16_t>(PageWidth(page) - 40), 3, static_cast<int16_t>(PageWidth(page) + 8), 40);
    DrawTextCentred(PageTarget(page), font, 0, 39, -4, AllCodes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    EnterScratchDirectory(argc, argv);
    ResetSurface();
    SetColour(15);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteScratchFile(FontFileName, data, size);
    if (!FindFile(FontFileName)) {
        std::fprintf(stderr, "the font file just written cannot be found\n");
        std::abort();
    }
    // Screen texts remap the upper half of the code page, as every window loads them;
    // the page font is read once without, so both lookups are reached.
    // Fonts of this input's own, with files kept by no other input, and a page of its own
    // (in ink 1, as a fresh page is).
    ScreenState screen;
    PageFontState pageFont;
    if (!LoadFont(screen.font, screen.fontFiles, FontFileName, true) ||
        !LoadFont(pageFont.font, pageFont.fontFiles, FontFileName, false)) {
        return 0;
    }
    PrinterPage page;
    SetUpFuzzPage(page);
    TextWidth(screen.font, AllCodes);
    for (const FontStyle& style : FontStyles) {
        SetFontStyle(screen.font, style.flags, style.slantDivisor);
        SetFontStyle(pageFont.font, style.flags, style.slantDivisor);
        DrawOnScreen(screen.font);
        DrawOnPage(page, pageFont.font);
    }
    return 0;
}
