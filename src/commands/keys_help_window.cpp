/*
 * Splits a fixed table of key descriptions into pages and shows them in a window while waiting for
 * the next command. The page starts are computed once, before the first drawing; a page is then
 * just an index into them, and its lines run up to the next start. The wait passes its keys to a
 * handler that turns pages by changing that index and redrawing the page. The command code that
 * ends the wait goes back to the caller after the window is marked inactive.
 */
#include "commands/keys_help_window.h"
#include "commands/keys_help_window_internal.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "commands/command_keys.h"
#include "platform/arrays/one_based.h"
#include "platform/framebuffer/surface.h"
#include "platform/input/keyboard.h"
#include "platform/keys/key_queue.h"
#include "toolkit/dialog_window.h"
#include "toolkit/raster_font.h"

namespace {

constexpr int KeysX = 40, KeysY = 70, KeysWidth = 540, KeysHeight = 329, KeysShadow = 14;
constexpr uint8_t BodyColour = 8, KeyLabelColour = 14, MeaningColour = 15, HeadingColour = 11;
constexpr int KeyLabelX = 5, MeaningX = 120, LineStep = 18, FirstLineY = 4;
constexpr size_t LinesPerPage = 17;  // rows 4..292; the page's footer below them
// 4 + 18 * 17 + 2 = 312, which is 20 below the last row at 292; changing LinesPerPage moves the
// footer too, so KeysHeight must still hold it.
constexpr int FooterY = FirstLineY + LineStep * static_cast<int>(LinesPerPage) + 2;

constexpr const char* KeyLabelFont = "Sserif12.fnt";
constexpr const char* MeaningFont = "sserif10.fnt";

// Order matters: a line with empty keys opens a section that lasts until the next such line. The
// sections here have 13 and 12 lines, too many together for 17, so the page starts are 0 and 13.
constexpr KeyLine KeyLines[] = {
    {"", "In a command wait"},
    {"F11", "Constants of the plotted ethnos: change one and watch"},
    {"F12", "Pin this run (up to 4); Shift+F12 or X clears the pins"},
    {"K", "Key line: the drawn curves named in their colours (again: off)"},
    {"A", "Fit scale Y so that every drawn curve lies in the window"},
    {"B", "Bands of 1000 runs over the uncertain constants (again: off)"},
    {"P", "Phase plot: one curve against another"},
    {"Left Right", "Cursor in a plot, or along a phase plot's path: t and values"},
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
    {"Backspace", "The chosen value back as the file gave it"},
    {"Delete", "Every changed value back as the file gave it"},
    {"Tab", "Move the window to the other side of the plot"},
    {"Esc", "Close the window; the values stay in force"},
};

void DrawKeysWindow(ScreenState& screen, WindowMode mode) {
    OpenWindow(screen, KeysX, KeysY, KeysWidth, KeysHeight, KeysShadow, "Keys for exploring", BodyColour, mode);
}

// Reads the first character, so keys may be empty but must not be null.
bool IsHeading(const KeyLine& line) { return line.keys[0] == '\0'; }

// The lines from `first` up to the next heading (or the end), the heading included.
size_t SectionLength(std::span<const KeyLine> lines, size_t first) {
    // Starts past `first`, or the heading there would stop the scan at once.
    size_t end = first + 1;
    while (end < lines.size() && !IsHeading(lines[end])) ++end;
    return end - first;
}

void DrawFooter(ScreenState& screen, size_t page, size_t pages) {
    LoadFont(screen.font, screen.fontFiles, MeaningFont, true);
    SetFontStyle(screen.font, 0, 0);
    SetColour(HeadingColour);
    std::string footer = "Page " + std::to_string(page + 1) + " of " + std::to_string(pages);
    // A page in the middle names only PgDn, although PgUp works there as well.
    footer += page + 1 < pages ? "    PgDn: the next page" : "    PgUp: the page before";
    DrawTextAt(ScreenTarget, screen.font, KeyLabelX, FooterY, footer);
}

// The window with the lines of page `page`, and its footer when there are more pages.
void DrawKeysPage(ScreenState& screen, const std::vector<size_t>& starts, size_t page) {
    DrawKeysWindow(screen, WindowMode::Open);
    const size_t end = page + 1 < starts.size() ? starts[page + 1] : std::size(KeyLines);
    int y = FirstLineY;
    for (size_t i = starts[page]; i < end; ++i) {
        const KeyLine& line = KeyLines[i];
        const bool heading = IsHeading(line);
        // screen.font is loaded anew for each part, so a key line loads two fonts in turn: one for
        // its meaning, one for its label.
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
    if (starts.size() > 1) DrawFooter(screen, page, starts.size());
}

}  // namespace

std::vector<size_t> KeysHelpPageStarts(std::span<const KeyLine> lines, size_t linesPerPage) {
    // Page 0 exists even when `lines` is empty.
    std::vector<size_t> starts{0};
    size_t used = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // A section goes to a new page when it does not fit into what is left of this one
        // (one longer than a page goes on over the next); a heading never ends a page.
        const bool full = used == linesPerPage;
        // At the second heading of KeyLines used is 13 and 13 + 12 > 17, so it moves. The test
        // used > 0 keeps a heading that already tops a page from starting another.
        const bool sectionMoves = IsHeading(lines[i]) && used > 0 &&
                                  used + std::min(SectionLength(lines, i), linesPerPage) > linesPerPage;
        if (full || sectionMoves) {
            starts.push_back(i);
            used = 0;
        }
        ++used;
    }
    return starts;
}

uint8_t ShowKeysHelp(ProgramState& program) {
    ScreenState& screen = program.Screen;
    const std::vector<size_t> starts = KeysHelpPageStarts(KeyLines, LinesPerPage);
    size_t page = 0;
    DrawKeysPage(screen, starts, page);
    // PgDn and PgUp turn the pages; every other key is the wait's.
    const uint8_t code = WaitForCommandKey(program, [&](CommandKey key) {
        if (key.code != KeyExtended) return false;
        // At the first or last page the key that would go beyond it is still taken, but nothing is
        // redrawn.
        if (key.scanCode == ScanPgDn && page + 1 < starts.size())
            ++page;
        else if (key.scanCode == ScanPgUp && page > 0)
            --page;
        else
            return key.scanCode == ScanPgDn || key.scanCode == ScanPgUp;
        DrawKeysPage(screen, starts, page);
        return true;
    });
    DrawKeysWindow(screen, WindowMode::Deactivate);
    return code;
}
