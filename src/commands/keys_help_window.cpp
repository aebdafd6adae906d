#include "commands/keys_help_window.h"

#include "commands/command_keys.h"
#include "platform/arrays/one_based.h"
#include "platform/framebuffer/surface.h"
#include "toolkit/dialog_window.h"
#include "toolkit/raster_font.h"

namespace {

constexpr int KeysX = 40, KeysY = 70, KeysWidth = 540, KeysHeight = 329, KeysShadow = 14;
constexpr uint8_t BodyColour = 8, KeyLabelColour = 14, MeaningColour = 15, HeadingColour = 11;
constexpr int KeyLabelX = 5, MeaningX = 120, LineStep = 18;
constexpr const char* KeyLabelFont = "Sserif12.fnt";
constexpr const char* MeaningFont = "sserif10.fnt";

struct KeyLine {
    const char* keys;  // empty: the line is a heading
    const char* meaning;
};

constexpr KeyLine KeyLines[] = {
    {"", "In a command wait"},
    {"F11", "Constants of the plotted ethnos: change one and watch"},
    {"F12", "Pin this run: later plots draw it dotted (again: unpin)"},
    {"B", "Bands of 1000 runs over the uncertain constants (again: off)"},
    {"P", "Phase plot: one curve against another"},
    {"Left Right", "Cursor in a plot: t and the values of the curves"},
    {"PgUp PgDn", "Cursor by a tenth; Home End: to the ends"},
    {"Ctrl+S", "Save the screen as ethnosim-1.png, ethnosim-2.png, ..."},
    {"E", "In a plot: the figure as ethnosim-figure-N.png, @4x.png, .svg"},
    {"C", "In a plot: the run as ethnosim-run-N.csv and its .json"},
    {"H", "These keys; F1 the commands"},
    {"", "In the Constants window"},
    {"Up Down", "Choose a constant; PgUp PgDn Home End by pages"},
    {"Right Left", "Times 1.1 / divided by 1.1;  + -  by 1.01"},
    {"0..9 .", "Type a value, Enter sets it"},
    {"U", "Uncertain: type its range FROM:TO (again: certain)"},
    {"F", "Fit the uncertain constants to the --data observations"},
    {"M", "After F: a short chain; B then draws its posterior bands"},
    {"S", "Save the changed values into the constants file"},
    {"Esc", "Close the window; the values stay in force"},
};

void DrawKeysWindow(ScreenState& screen, WindowMode mode) {
    OpenWindow(screen, KeysX, KeysY, KeysWidth, KeysHeight, KeysShadow, "Keys for exploring", BodyColour, mode);
}

}  // namespace

uint8_t ShowKeysHelp(ProgramState& program) {
    ScreenState& screen = program.Screen;
    DrawKeysWindow(screen, WindowMode::Open);
    int y = 4;
    for (const KeyLine& line : KeyLines) {
        const bool heading = line.keys[0] == '\0';
        LoadFont(screen.font, screen.fontFiles, heading ? KeyLabelFont : MeaningFont, true);
        SetFontStyle(screen.font, heading ? StyleBold : 0, 0);
        SetColour(heading ? HeadingColour : MeaningColour);
        DrawTextAt(ScreenTarget, screen.font, heading ? KeyLabelX : MeaningX, y, line.meaning);
        if (!heading) {
            LoadFont(screen.font, screen.fontFiles, KeyLabelFont, true);
            SetFontStyle(screen.font, 0, 0);
            SetColour(KeyLabelColour);
            DrawTextAt(ScreenTarget, screen.font, KeyLabelX, y, line.keys);
        }
        y += LineStep;
    }
    const uint8_t code = WaitForCommandKey(program);
    DrawKeysWindow(screen, WindowMode::Deactivate);
    return code;
}
