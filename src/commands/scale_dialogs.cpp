/*
 * Runs a small window in which one scale is typed, with two thin entry points that differ only in
 * the window's place, title and upper limit. The shared loop edits the text, parses it, and stores
 * the number only when both the text and the leaving key are good. Until then the caller's setting
 * is untouched, and there is no way out that leaves it unset by a valid number.
 */
#include "commands/scale_dialogs.h"
#include "commands/scale_dialogs_internal.h"

#include <string>

#include "commands/command_keys.h"
#include "constants/number_syntax.h"
#include "text/number_text.h"
#include "toolkit/dialog_window.h"
#include "toolkit/line_input.h"

namespace {

constexpr int DialogWidth = 220, DialogHeight = 100, DialogShadow = 8;
constexpr uint8_t DialogBodyColour = 8;
constexpr int FieldX = 3, FieldY = 3;
constexpr uint32_t LargestFieldNumber = 99999;  // five digits

struct ScaleDialog {
    int x, y;
    const char* title;
    uint16_t largest;  // the largest value the plot can draw
};

constexpr ScaleDialog YScaleDialog = {300, 310, "Scale Y", 65535};
constexpr ScaleDialog TimeScaleDialog = {320, 330, "Scale Time", LargestTimeScale};

bool LeavesDialog(uint8_t code) { return code == EditEnter || (code >= CommandHelp && code <= CommandExit); }

uint8_t AskScale(ScreenState& screen, const ScaleDialog& dialog, uint16_t& setting, const CommandState& commands) {
    OpenWindow(screen, dialog.x, dialog.y, DialogWidth, DialogHeight, DialogShadow, dialog.title, DialogBodyColour,
               WindowMode::Open);
    // A setting above 32767 shows as its negative reading; the field keeps only its digits.
    std::string text = IntToText(static_cast<int16_t>(setting));
    uint8_t code = EditEnter;
    for (;;) {
        code = EditShortField(screen, FieldX, FieldY, "Enter scale: ", text);
        // Checked before the key, so a function key cannot leave while the text is bad; the text
        // stays in the field to be corrected.
        const std::optional<uint16_t> value = ParseScaleText(text);
        // 0, and a span beyond the grids, cannot be plotted: edited again like a non-number.
        if (!value || *value == 0 || *value > dialog.largest) continue;
        if (LeavesDialog(code)) {
            setting = *value;
            break;
        }
    }
    OpenWindow(screen, dialog.x, dialog.y, DialogWidth, DialogHeight, DialogShadow, dialog.title, DialogBodyColour,
               WindowMode::Deactivate);
    // A function key is itself the next command; Enter goes back to the command before the dialog.
    return code == EditEnter ? commands.PreviousCommand : code;
}

}  // namespace

std::optional<uint16_t> ParseScaleText(std::string_view text) {
    uint32_t value = 0;
    if (!ParseWholeNumber(text, LargestFieldNumber, value)) return std::nullopt;
    // Five digits can pass 65535 and wrap: 70000 gives 4464, and 65536 gives 0, which AskScale
    // refuses.
    return static_cast<uint16_t>(value & 0xFFFF);
}

uint8_t AskYScale(ScreenState& screen, uint16_t& yScale, const CommandState& commands) {
    return AskScale(screen, YScaleDialog, yScale, commands);
}
uint8_t AskTimeScale(ScreenState& screen, uint16_t& timeScale, const CommandState& commands) {
    return AskScale(screen, TimeScaleDialog, timeScale, commands);
}
