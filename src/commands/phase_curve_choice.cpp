#include "commands/phase_curve_choice.h"

#include "commands/command_keys.h"
#include "commands/screen_picture.h"
#include "model/model_data.h"
#include "platform/framebuffer/bitmap_font.h"
#include "platform/framebuffer/surface.h"
#include "platform/input/keyboard.h"
#include "plot/curve_list.h"
#include "toolkit/dialog_window.h"

namespace {

// Inside the result window and its shadow, which covers it whole when the plot opens.
constexpr int ChoiceX = 30, ChoiceY = 268, ChoiceWidth = 227, ChoiceHeight = 140, ChoiceShadow = 8;
constexpr uint8_t BodyColour = 8, TextColour = 15, ColumnInUseColour = 14, HintColour = 7;
constexpr uint8_t MarkColour = 15, EmptyMarkColour = 7;
// The list of curves right of the two columns; line i at y = 8 + 13 i.
constexpr CurveList ChoiceList{40, 8};
constexpr int ArrowToMark = 10;  // the mark's left edge right of its arrow
constexpr int MarkSize = 6;      // a mark is a square of 7 x 7 pixels, its middle on the line
constexpr int HeadY = 4, HintY = 128;
constexpr int ColumnArrowX[2] = {2, 20};

enum Column { XColumn = 0, YColumn = 1 };

struct ChoiceState {
    PhaseCurves curves;
    Column column = XColumn;
};

int& ChosenCurve(ChoiceState& state) { return state.column == XColumn ? state.curves.x : state.curves.y; }
int ChosenCurve(const ChoiceState& state, Column column) { return column == XColumn ? state.curves.x : state.curves.y; }
Column OtherColumn(Column column) { return column == XColumn ? YColumn : XColumn; }

// The next curve up or down from `curve` (wrapping around) that is not `taken`: a curve
// is never plotted against itself.
int NextCurve(int curve, int step, int taken) {
    do {
        curve = (curve - 1 + step + CurveCount) % CurveCount + 1;
    } while (curve == taken);
    return curve;
}

void DrawChoiceWindow(ScreenState& screen, WindowMode mode) {
    OpenWindow(screen, ChoiceX, ChoiceY, ChoiceWidth, ChoiceHeight, ChoiceShadow, "Phase plot", BodyColour, mode);
}

// The column heads, the one in use in yellow, and the marks of both columns: filled
// where the curve is chosen, an outline elsewhere, none on the other column's curve.
void DrawColumns(const ChoiceState& state) {
    for (Column column : {XColumn, YColumn}) {
        const int markX = ColumnArrowX[column] + ArrowToMark;
        SetColour(column == state.column ? ColumnInUseColour : TextColour);
        DrawBitmapText(markX, HeadY, column == XColumn ? "X" : "Y");
        SetLineStyle(LineStyle::Solid, LineThickness::Thin);
        for (int i = 1; i <= CurveCount; ++i) {
            const int y = CurveLineY(ChoiceList, i) - MarkSize / 2;
            SetFillColour(BodyColour);
            FillBar(markX, y, markX + MarkSize, y + MarkSize);
            if (ChosenCurve(state, OtherColumn(column)) == i) continue;
            const bool chosen = ChosenCurve(state, column) == i;
            SetColour(chosen ? MarkColour : EmptyMarkColour);
            if (chosen) {
                SetFillColour(MarkColour);
                FillBar(markX, y, markX + MarkSize, y + MarkSize);
            } else {
                DrawRectangle(markX, y, markX + MarkSize, y + MarkSize);
            }
        }
    }
}

void DrawArrow(const ChoiceState& state, uint8_t colour) {
    DrawLineArrow(ColumnArrowX[state.column], CurveLineY(ChoiceList, ChosenCurve(state, state.column)), colour);
}

// The command of a function key in the window, or 0.
uint8_t FunctionKeyCommand(uint8_t scanCode) {
    if (scanCode >= ScanF1 && scanCode <= ScanF10) return static_cast<uint8_t>(CommandHelp + (scanCode - ScanF1));
    if (scanCode == ScanF11) return CommandConstants;
    if (scanCode == ScanF12) return CommandPinRun;
    return 0;
}

// An extended key: the arrow keys change the state, F-keys end the choice.
bool TakeExtendedKey(ChoiceState& state, uint8_t scanCode, PhaseChoice& choice) {
    int& curve = ChosenCurve(state);
    const int taken = ChosenCurve(state, OtherColumn(state.column));
    switch (scanCode) {
        case ScanUp: curve = NextCurve(curve, -1, taken); return false;
        case ScanDown: curve = NextCurve(curve, 1, taken); return false;
        case ScanLeft:
        case ScanRight: state.column = OtherColumn(state.column); return false;
        default: break;
    }
    const uint8_t command = FunctionKeyCommand(scanCode);
    if (command == 0) return false;
    choice.command = command;
    choice.draw = command == CommandPrint;
    return true;
}

}  // namespace

PhaseChoice ChoosePhaseCurves(ProgramState& program) {
    ScreenState& screen = program.Screen;
    DrawChoiceWindow(screen, WindowMode::Open);
    DrawCurveSamples(ChoiceList, CurveSelection{{true, true, true, true, true, true, true, true}}, BodyColour);
    DrawCurveNames(ChoiceList, TextColour);
    SetColour(HintColour);
    DrawBitmapText(2, HintY, "Enter: draw  Esc: back");

    ChoiceState state;
    state.curves = program.PhaseColumns;
    PhaseChoice choice;
    ScreenNote note;
    bool done = false;
    while (!done) {
        DrawColumns(state);
        DrawArrow(state, TextColour);
        uint8_t key = ReadKey();
        uint8_t scanCode = key == KeyExtended ? ReadKey() : 0;
        RemoveScreenNote(note);
        while (key == KeyCtrlS) {
            note = SaveScreenPicture(screen);
            key = ReadKey();
            scanCode = key == KeyExtended ? ReadKey() : 0;
            RemoveScreenNote(note);
        }
        DrawArrow(state, BodyColour);
        if (key == KeyTab) {
            state.column = OtherColumn(state.column);
        } else if (key == KeyEnter) {
            choice.draw = done = true;
        } else if (key == KeyEsc) {
            choice.command = program.Commands.PreviousCommand;
            done = true;
        } else if (key == KeyExtended) {
            done = TakeExtendedKey(state, scanCode, choice);
        }
    }
    SetLineStyle(LineStyle::Solid, LineThickness::Thin);
    DrawChoiceWindow(screen, WindowMode::Deactivate);
    choice.curves = state.curves;
    if (choice.draw) program.PhaseColumns = state.curves;  // offered again by the next P
    return choice;
}
