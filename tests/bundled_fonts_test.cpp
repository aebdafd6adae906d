// The fonts the program ships: each loads from the bundled data and draws "Help" as wide
// as its glyph widths say, on the screen and on the page.
#include <gtest/gtest.h>

#include <string>

#include "platform/framebuffer/surface.h"
#include "printing/page_target.h"
#include "printing/printer_page.h"
#include "test_support.h"
#include "toolkit/raster_font.h"
#include "toolkit/screen_state.h"

namespace {

struct BundledFont {
    const char* name;
    int pixelHeight;
    int helpWidth;  // H + e + l + p
};

constexpr BundledFont BundledFonts[] = {
    {"Sserif10.fnt", 14, 25},
    {"sserif12.fnt", 16, 31},  // the plot's own spelling of the name
    {"Sserif14.fnt", 20, 41},
    {"serif18.fnt", 25, 48},
};

int InkedColumns(int x0, int y0, int width, int height) {
    int rightmost = -1;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
            if (GetPixel(x, y) != 0) rightmost = std::max(rightmost, x - x0);
    return rightmost + 1;
}

TEST(BundledFontsTest, EachFontLoadsAndDrawsHelp) {
    for (const BundledFont& bundled : BundledFonts) {
        SCOPED_TRACE(bundled.name);
        ScreenState screen;
        ResetSurface();
        ASSERT_TRUE(LoadFont(screen.font, screen.fontFiles, bundled.name, true));
        EXPECT_EQ(FontHeight(screen.font), bundled.pixelHeight);
        EXPECT_EQ(TextWidth(screen.font, "Help"), bundled.helpWidth);
        SetColour(15);
        DrawTextAt(ScreenTarget, screen.font, 10, 10, "Help");
        EXPECT_EQ(CurrentX(), 10 + bundled.helpWidth);
        const int inked = InkedColumns(10, 10, 80, bundled.pixelHeight);
        EXPECT_GT(inked, bundled.helpWidth - 4);  // "p" ends a little before its advance
        EXPECT_LE(inked, bundled.helpWidth);
        EXPECT_EQ(InkedColumns(10, 10 + bundled.pixelHeight, 80, 10), 0);  // nothing below
    }
}

TEST(BundledFontsTest, CyrillicCodesDrawThroughTheCodePageMapping) {
    ScreenState screen;
    ResetSurface();
    ASSERT_TRUE(LoadFont(screen.font, screen.fontFiles, "Sserif12.fnt", true));
    // Code page 866 capital A (0x80) is drawn with the glyph at 0xC0 of the font.
    const int width = TextWidth(screen.font, "\x80");
    EXPECT_GT(width, 4);
    SetColour(15);
    DrawTextAt(ScreenTarget, screen.font, 0, 0, "\x80");
    EXPECT_GT(InkedColumns(0, 0, 40, 16), 0);
}

TEST(BundledFontsTest, PageHeadingFontDrawsOnThePage) {
    PrinterPage page;
    SetUpStandardPage(page);
    PageFontState pageFont;
    ASSERT_TRUE(LoadFont(pageFont.font, pageFont.fontFiles, "serif18.fnt", true));
    DrawTextAt(PageTarget(page), pageFont.font, 100, 2, "Help");
    int dots = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 90; x < 160; ++x) dots += PageDot(page, x, y) ? 1 : 0;
    EXPECT_GT(dots, 50);
}

}  // namespace
