// Dialog windows, pixel by pixel: shadow, body, title bar, close box, frame, title and
// the client area, opened and then deactivated.
#include "toolkit/dialog_window.h"

#include <gtest/gtest.h>

#include "platform/framebuffer/surface.h"
#include "toolkit/raster_font.h"
#include "toolkit/screen_state.h"

namespace {

// A window at (40, 30), 100 x 60, shadow 8, body colour 8: W = 104, H = 82.
constexpr int X = 40, Y = 30, Width = 100, Height = 60, Shadow = 8, W = Width + 4, H = Height + 22;

// Each test starts from a screen filled with colour 7 and one open window. Shadow, body and frame
// use 0, 8 and 15, so a pixel that still reads 7 was left alone by OpenWindow. The viewport stands
// on the client area when a test begins.
class DialogWindowTest : public ::testing::Test {
protected:
    ScreenState screen;  // the screen's font and input colours, fresh for each test

    void SetUp() override {
        ResetSurface();
        SetFillColour(7);
        FillBar(0, 0, ScreenWidth - 1, ScreenHeight - 1);
        OpenWindow(screen, X, Y, Width, Height, Shadow, "Help", 8, WindowMode::Open);
    }
    // Takes screen coordinates whatever viewport was set, because it resets the viewport first.
    // The reset stays in force afterwards, so a test has to read the client viewport, or draw in
    // client coordinates, before its first call of At.
    static uint8_t At(int x, int y) {
        ResetViewport();
        return GetPixel(x, y);
    }
};

TEST_F(DialogWindowTest, OpenDrawsShadowBodyTitleBarCloseBoxAndFrame) {
    const Viewport client = GetViewport();
    EXPECT_EQ(client.left, X + 2);
    EXPECT_EQ(client.top, Y + 20);
    EXPECT_EQ(client.right, X + W - 2);
    EXPECT_EQ(client.bottom, Y + H - 2);
    EXPECT_TRUE(client.clip);
    // Both bounds are inclusive, so the client area is one pixel larger each way than the size
    // asked for: columns 42 to 142 are 101 for a Width of 100.
    EXPECT_EQ(client.right - client.left + 1, Width + 1);
    EXPECT_EQ(client.bottom - client.top + 1, Height + 1);
    EXPECT_EQ(screen.inputColours.FieldColour, 8);
    EXPECT_EQ(GetColour(), 0);

    // Probes on both sides of an edge fix its place: the shadow's far corner at (152, 120) is 0,
    // while column 153 in the same row still has the background's 7.
    const struct {
        int x, y;
        uint8_t colour;
        const char* what;
    } pixels[] = {
        {X + W + Shadow, Y + H + Shadow, 0, "shadow's far corner"},
        {X + W + 1, Y + Shadow, 0, "shadow right of the body"},
        {X + W + Shadow + 1, Y + H + Shadow, 7, "past the shadow"},
        {X + Shadow - 1, Y + H + 1, 7, "left of the shadow"},
        {X + 1, Y + 19, 8, "body under the title bar"},
        {X + W - 1, Y + H - 1, 8, "body's far corner"},
        {X, Y, 15, "frame corner"},
        {X + W, Y + H, 15, "frame's far corner"},
        {X, Y + H / 2, 15, "frame's left side"},
        {X + W - 1, Y + 18, 15, "title bar's last row"},
        {X + W - 3, Y + 5, 15, "title bar right of the title"},
        {X + 2, Y + 2, 0, "close box corner"},
        {X + 15, Y + 15, 0, "close box far corner"},
        {X + 6, Y + 8, 15, "close box bar"},
        {X + 11, Y + 9, 15, "close box bar's far corner"},
        {X + 5, Y + 8, 0, "close box left of its bar"},
    };
    for (const auto& p : pixels) EXPECT_EQ(At(p.x, p.y), p.colour) << p.what;
}

TEST_F(DialogWindowTest, TitleIsCentredInBlackAndBold) {
    const int titleWidth = TextWidth(screen.font, "Help");
    ASSERT_GT(titleWidth, 0);
    const int left = X + 7 + (W - titleWidth) / 2;
    int blackColumns = 0, firstBlack = -1, lastBlack = -1;
    // Starts right of the close box, whose far corner is at X + 15, since its black pixels would
    // pass for the title's.
    for (int x = X + 16; x < X + W; ++x) {
        for (int y = Y; y <= Y + 17; ++y) {
            if (At(x, y) == 0) {
                if (firstBlack < 0) firstBlack = x;
                lastBlack = x;
                ++blackColumns;
                // One black pixel settles the column, so blackColumns counts columns and can be
                // compared with the title's width.
                break;
            }
        }
    }
    // With no black pixel found firstBlack is still -1, so a missing title fails here.
    EXPECT_GE(firstBlack, left);
    EXPECT_LE(lastBlack, left + titleWidth + 1);  // the second copy one pixel further right
    EXPECT_GT(blackColumns, titleWidth / 2);
}

TEST_F(DialogWindowTest, ClientCoordinatesAreRelativeAndClipped) {
    SetFillColour(2);
    // In client coordinates (-5, -5) is screen (37, 45), and the far corner lies well off the
    // screen. Clipping has to cut the bar to columns 42 to 142 and rows 50 to 110.
    FillBar(-5, -5, 1000, 1000);
    EXPECT_EQ(At(X + 2, Y + 20), 2);
    EXPECT_EQ(At(X + W - 2, Y + H - 2), 2);
    EXPECT_EQ(At(X + 1, Y + 20), 8);  // body between frame and client area
    EXPECT_NE(At(X + 2, Y + 19), 2);
    EXPECT_NE(At(X + W - 1, Y + H - 1), 2);
}

TEST_F(DialogWindowTest, DeactivateRepaintsTitleBarFrameAndCloseBoxOnly) {
    SetFillColour(4);
    // The patch covers screen (52, 60) to (62, 70). The probe at (57, 65) below falls inside it,
    // so a repaint of the body would turn its 4 into 8.
    FillBar(10, 10, 20, 20);  // client contents
    SetLineStyle(LineStyle::Solid, LineThickness::Thin);
    OpenWindow(screen, X, Y, Width, Height, Shadow, "Help", 8, WindowMode::Deactivate);
    EXPECT_EQ(GetViewport().left, X + 2);
    EXPECT_EQ(GetViewport().top, Y + 20);
    const struct {
        int x, y;
        uint8_t colour;
        const char* what;
    } pixels[] = {
        {X, Y, 13, "frame corner"},
        {X + W, Y + H, 13, "frame's far corner"},
        {X + W - 3, Y + 5, 13, "title bar"},
        {X + 2, Y + 2, 0, "close box"},
        {X + 6, Y + 8, 13, "close box bar"},
        {X + 1, Y + 19, 8, "body"},
        {X + 2 + 15, Y + 20 + 15, 4, "client contents"},
        {X + W + Shadow, Y + H + Shadow, 0, "shadow"},
    };
    for (const auto& p : pixels) EXPECT_EQ(At(p.x, p.y), p.colour) << p.what;
}

// The shadow is black wherever the body leaves it showing, and nowhere else, for shadows
// of every size and direction: a shadow wider or taller than the window, none, and one up
// and left of it.
TEST_F(DialogWindowTest, TheShadowShowsExactlyWhereTheBodyLeavesIt) {
    // The body reaches width + 4 and height + 22 past its corner. In the second case that is 16
    // and 25, less than the shadow's 40, so the shadow stands wholly apart from the body. The last
    // body reaches column 704 and row 522, past the edges of a 640 x 480 screen.
    const struct {
        int x, y, width, height, shadow;
    } cases[] = {{40, 30, 100, 60, 8}, {300, 200, 12, 3, 40},  {300, 200, 30, 3, 9},
                 {50, 50, 40, 30, 0},  {200, 150, 40, 30, -6}, {600, 440, 100, 60, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "window " << c.width << " x " << c.height << ", shadow " << c.shadow);
        ResetSurface();
        SetFillColour(7);
        FillBar(0, 0, ScreenWidth - 1, ScreenHeight - 1);
        OpenWindow(screen, c.x, c.y, c.width, c.height, c.shadow, "", 8, WindowMode::Open);
        const int w = c.width + 4, h = c.height + 22, s = c.shadow;
        int wrong = 0;
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                const bool body = x >= c.x && x <= c.x + w && y >= c.y && y <= c.y + h;
                const bool shadow = x >= c.x + s && x <= c.x + w + s && y >= c.y + s && y <= c.y + h + s;
                // Body pixels are passed over because title bar, frame and close box have colours
                // of their own. Counting the misses gives one failure per window instead of one
                // per pixel.
                if (!body) wrong += At(x, y) != (shadow ? 0 : 7);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
