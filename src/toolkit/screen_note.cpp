/*
 * Draws one line of text in a framed box and later paints back what the box hid. Showing a note
 * copies the box's pixels before drawing and hands the copy to the caller in the ScreenNote;
 * removing it writes that copy back. Whatever was drawn there meanwhile is lost, so overlapping
 * notes must come off in reverse order.
 */
#include "toolkit/screen_note.h"

#include <algorithm>

#include "platform/framebuffer/surface.h"
#include "toolkit/dialog_window.h"
#include "toolkit/raster_font.h"
#include "toolkit/screen_state.h"

namespace {

constexpr int NoteLeft = 20, NoteTop = 454, NoteHeight = 20, NoteMargin = 6;
constexpr uint8_t NoteBodyColour = 1, NoteTextColour = 14, NoteFrameColour = 15;

// What drawing the note changes, put back after it.
struct DrawingState {
    Viewport viewport;
    uint8_t colour;
    LineStyle style;
    LineThickness thickness;
};

DrawingState SaveDrawingState() { return {GetViewport(), GetColour(), GetLineStyle(), GetLineThickness()}; }

void RestoreDrawingState(const DrawingState& state) {
    SetViewport(state.viewport.left, state.viewport.top, state.viewport.right, state.viewport.bottom,
                state.viewport.clip);
    SetColour(state.colour);
    SetLineStyle(state.style, state.thickness);
}

}  // namespace

ScreenNote ShowScreenNote(ScreenState& screen, std::string_view text) {
    const DrawingState saved = SaveDrawingState();
    // The box is in screen coordinates but the text is drawn relative to the viewport, so the two
    // must coincide until the restore.
    ResetViewport();
    // A font of the note's own: the screen's font stays as the caller left it.
    RasterFont font;
    LoadFont(font, screen.fontFiles, WindowTitleFont, true);
    // Plain style keeps the measured width true: TextWidth leaves out the extra pixel of bold.
    SetFontStyle(font, 0, 0);

    ScreenNote note;
    note.shown = true;
    note.left = NoteLeft;
    note.top = NoteTop;
    // A text 100 pixels wide ends the box at 20 + 100 + 12 = 132; without a font the width is 0
    // and it ends at 32.
    note.right = std::min(ScreenWidth - 1, NoteLeft + TextWidth(font, text) + 2 * NoteMargin);
    note.bottom = std::min(ScreenHeight - 1, NoteTop + NoteHeight);
    const uint8_t* pixels = ScreenPixels();
    for (int y = note.top; y <= note.bottom; ++y) {
        // The right edge belongs to the box, hence + 1 for the end of the half-open range.
        note.covered.insert(note.covered.end(), pixels + y * ScreenWidth + note.left,
                            pixels + y * ScreenWidth + note.right + 1);
    }

    SetFillColour(NoteBodyColour);
    FillBar(note.left, note.top, note.right, note.bottom);
    SetColour(NoteFrameColour);
    SetLineStyle(LineStyle::Solid, LineThickness::Thin);
    DrawRectangle(note.left, note.top, note.right, note.bottom);
    SetColour(NoteTextColour);
    DrawTextAt(ScreenTarget, font, note.left + NoteMargin, note.top + (NoteHeight - FontHeight(font)) / 2 + 1, text);
    RestoreDrawingState(saved);
    return note;
}

void RemoveScreenNote(ScreenNote& note) {
    if (!note.shown) return;
    const Viewport viewport = GetViewport();
    ResetViewport();
    const int width = note.right - note.left + 1;
    for (int y = note.top; y <= note.bottom; ++y) {
        for (int x = note.left; x <= note.right; ++x) {
            PutPixel(x, y, note.covered[static_cast<size_t>((y - note.top) * width + (x - note.left))]);
        }
    }
    SetViewport(viewport.left, viewport.top, viewport.right, viewport.bottom, viewport.clip);
    // Emptied, so a second call returns at once instead of painting old pixels.
    note = ScreenNote{};
}
