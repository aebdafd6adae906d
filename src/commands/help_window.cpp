/*
 * Shows a window of function keys beside their command names and hands the caller the command code
 * the user picks next. The keys are drawn first in one font, the names second in another, both on
 * rows spaced by the first font's height. The window is marked inactive once the wait has ended,
 * just before the code goes back.
 */
#include "commands/help_window.h"

#include <string>

#include "commands/command_keys.h"
#include "platform/framebuffer/surface.h"
#include "text/number_text.h"
#include "toolkit/dialog_window.h"
#include "toolkit/raster_font.h"

namespace {

constexpr int HelpX = 70, HelpY = 80, HelpWidth = 380, HelpHeight = 240, HelpShadow = 14;
constexpr uint8_t HelpBodyColour = 8, KeyLabelColour = 14, CommandNameColour = 15;
constexpr int KeyLabelX = 5, CommandNameX = 43;
constexpr int CommandNameDrop = 5;  // the names stand this much lower than their keys
constexpr uint8_t NameSlantDivisor = 4;
constexpr const char* KeyLabelFont = "Sserif14.fnt";
constexpr const char* CommandNameFont = "sserif10.fnt";

void DrawHelpWindow(ScreenState& screen, WindowMode mode) {
    OpenWindow(screen, HelpX, HelpY, HelpWidth, HelpHeight, HelpShadow, "Help", HelpBodyColour, mode);
}

}  // namespace

// Entry i is printed beside the label F followed by i, so the order here must follow the function
// keys.
const OneBased<const char*, CommandCount> CommandNames = {{
    "Help (this text)",
    "Curves of the 1-st ethnos",
    "Curves of the 2-nd ethnos",
    "----{Passionarian intensities}",
    "Legend. Curves to be drawn",
    "Y Scale",
    "Time scale",
    "Print",
    "Constant editor",
    "Exit",
}};

uint8_t ShowHelp(ProgramState& program) {
    ScreenState& screen = program.Screen;
    DrawHelpWindow(screen, WindowMode::Open);
    LoadFont(screen.font, screen.fontFiles, KeyLabelFont, true);
    SetFontStyle(screen.font, 0, 0);
    // The larger font sets the line step of both columns.
    const int lineStep = FontHeight(screen.font);
    SetColour(KeyLabelColour);
    for (int i = 1; i <= CommandCount; ++i) {
        // Row i - 1 puts F1 at y = 0 and F10 at nine line steps.
        DrawTextAt(ScreenTarget, screen.font, KeyLabelX, lineStep * (i - 1), std::string("F").append(IntToText(i)));
    }

    // Replaces the font in screen.font, which is why lineStep was measured before this.
    LoadFont(screen.font, screen.fontFiles, CommandNameFont, true);
    SetFontStyle(screen.font, StyleBold | StyleSlant, NameSlantDivisor);
    SetColour(CommandNameColour);
    for (int i = 1; i <= CommandCount; ++i) {
        DrawTextAt(ScreenTarget, screen.font, CommandNameX, lineStep * (i - 1) + CommandNameDrop, CommandNames[i]);
    }

    const uint8_t code = WaitForCommandKey(program);
    DrawHelpWindow(screen, WindowMode::Deactivate);
    return code;
}
