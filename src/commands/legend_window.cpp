#include "commands/legend_window.h"

#include "commands/command_keys.h"
#include "model/model_data.h"
#include "platform/framebuffer/surface.h"
#include "platform/input/keyboard.h"
#include "plot/curve_list.h"
#include "plot/plot_settings.h"
#include "toolkit/dialog_window.h"
#include "toolkit/screen_note.h"

namespace {

constexpr int LegendX = 30, LegendY = 320, LegendWidth = 227, LegendHeight = 120, LegendShadow = 8;
constexpr uint8_t LegendBodyColour = 8, LegendTextColour = 15;
constexpr CurveList LegendList{0, 0};  // line i lies at y = 13 i
constexpr int ArrowX = 2;
// The legend reads its own keys: Ctrl+S saves no screen here, and says so.
constexpr const char* CtrlSNote = "Ctrl+S saves the screen in a command wait, not in the legend (Enter leaves it)";

void DrawLegendWindow(ScreenState& screen, WindowMode mode) {
    OpenWindow(screen, LegendX, LegendY, LegendWidth, LegendHeight, LegendShadow, "Legend", LegendBodyColour, mode);
}

// A sample shows the curve's colour while it is on; off, it takes the body colour and
// vanishes.
void DrawSamples(const CurveSelection& curveFlags) { DrawCurveSamples(LegendList, curveFlags, LegendBodyColour); }

// The arrow left of line `cursor` (1..8), thin, in `colour`; the samples' thick style
// stays in force.
void DrawCursorArrow(int cursor, uint8_t colour) { DrawLineArrow(ArrowX, CurveLineY(LegendList, cursor), colour); }

}  // namespace

uint8_t ShowLegend(ProgramState& program) {
    ScreenState& screen = program.Screen;
    CurveSelection& curveFlags = program.Settings.CurveFlags;
    DrawLegendWindow(screen, WindowMode::Open);
    DrawSamples(curveFlags);
    DrawCurveNames(LegendList, LegendTextColour);

    int cursor = 1;  // the line under the cursor, 1..8: every opening starts on the first
    ScreenNote note;
    for (;;) {
        DrawCursorArrow(cursor, LegendTextColour);
        uint8_t key = ReadKey();
        RemoveScreenNote(note);
        if (key == KeyCtrlS) {
            note = ShowScreenNote(screen, CtrlSNote);
            continue;
        }
        if (key == KeySpace) {
            curveFlags[cursor] = !curveFlags[cursor];
            DrawSamples(curveFlags);
        }
        if (key == KeyExtended) {
            // The scan code takes the key's place, so F1..F10 fall into the test below.
            key = ReadKey();
            DrawCursorArrow(cursor, LegendBodyColour);
            if (key == ScanUp) cursor = cursor == 1 ? CurveCount : cursor - 1;
            if (key == ScanDown) cursor = cursor % CurveCount + 1;
        }
        // A character whose code is a function key's scan code counts as that key.
        if (key == KeyEnter || key == KeyEsc || (key >= ScanF1 && key <= ScanF10)) {
            SetLineStyle(LineStyle::Solid, LineThickness::Thin);
            const uint8_t code = key == KeyEnter || key == KeyEsc ? program.Commands.PreviousCommand
                                                                  : static_cast<uint8_t>(CommandHelp + (key - ScanF1));
            DrawLegendWindow(screen, WindowMode::Deactivate);
            return code;
        }
    }
}
