// The line input: the line being edited, the caret, typing and deleting, and the edit
// loop.
#include "toolkit/line_input.h"

#include <algorithm>
#include <cassert>

#include "platform/framebuffer/surface.h"
#include "platform/input/keyboard.h"
#include "toolkit/raster_font.h"
#include "toolkit/screen_note.h"

namespace {

constexpr int FieldHeightPx = 19;  // the field bar spans y .. y + 19
constexpr uint8_t PromptSlantDivisor = 2;
constexpr uint8_t ShortFieldLength = 5;
// A field reads its own keys: Ctrl+S saves no screen while it is open, and says so.
constexpr const char* CtrlSNote = "Ctrl+S saves the screen in a command wait, not while a value is typed";

// What one EditLine call holds while it runs: the line being edited.
struct EditingLine {
    int y = 0;                                   // the line's top
    std::string text;                            // characters accepted so far
    int count = 0;                               // characters in text
    int caretX = 0;                              // caret's left end: where the next character goes
    int caretPositions[MaxEditLength + 1] = {};  // entry i: the caret x after i characters
    int lineHeight = 0;                          // FontHeight of the font loaded last
    int maximumLength = 0;
    bool (*accepts)(uint8_t code) = AcceptedInField;  // the characters the field takes
};

// The caret: a 10 x 2 bar just below the text line, at the current x.
void DrawCaret(const InputColourSet& colours, EditingLine& line) {
    SetFillColour(colours.TextColour);
    line.caretX = CurrentX();
    FillBar(line.caretX, line.y + line.lineHeight, line.caretX + 9, line.y + line.lineHeight + 1);
    line.caretPositions[line.count] = line.caretX;
}

void RemoveCaret(const InputColourSet& colours, const EditingLine& line) {
    SetFillColour(colours.FieldColour);
    FillBar(line.caretX, line.y + line.lineHeight, line.caretX + 9, line.y + line.lineHeight + 1);
    SetFillColour(colours.TextColour);
}

// Takes the character if the field accepts it and has room; anything else is ignored
// without a signal.
void TypeCharacter(const ScreenState& screen, EditingLine& line, uint8_t code) {
    if (!line.accepts(code) || line.count >= line.maximumLength) return;
    RemoveCaret(screen.inputColours, line);
    MoveTo(line.caretX, line.y);
    DrawChar(ScreenTarget, screen.font, code);
    line.text += static_cast<char>(code);
    ++line.count;
    DrawCaret(screen.inputColours, line);
}

void DeleteLastCharacter(const InputColourSet& colours, EditingLine& line) {
    RemoveCaret(colours, line);
    SetFillColour(colours.FieldColour);
    FillBar(line.caretPositions[line.count - 1], line.y, line.caretPositions[line.count], line.y + line.lineHeight + 1);
    --line.count;
    line.text.resize(static_cast<size_t>(line.count));
    MoveTo(line.caretPositions[line.count], line.y);
    DrawCaret(colours, line);
}

// The result of the extended key whose scan code follows the 0.
uint8_t ExtendedResult(uint8_t scanCode) {
    switch (scanCode) {
        case ScanUp: return EditUp;
        case ScanDown: return EditDown;
        case ScanLeft: return EditLeft;
        case ScanRight: return EditRight;
        case ScanPgUp: return EditPgUp;
        case ScanPgDn: return EditPgDn;
        case ScanHome: return EditHome;
        case ScanEnd: return EditEnd;
        default: break;
    }
    if (scanCode >= ScanF1 && scanCode <= ScanF10) return static_cast<uint8_t>(scanCode - ScanF1 + EditF1);
    return EditOtherExtended;
}

}  // namespace

bool AcceptedInField(uint8_t code) {
    return code == '.' || (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

bool AcceptedInNumber(uint8_t code) {
    return (code >= '0' && code <= '9') || code == '.' || code == '+' || code == '-' || code == 'E' || code == 'e';
}

bool AcceptedInRange(uint8_t code) { return AcceptedInNumber(code) || code == ':'; }

namespace {

uint8_t EditLineTaking(ScreenState& screen, bool (*accepts)(uint8_t code), int x, int y, std::string_view prompt,
                       std::string& text, uint8_t maximumLength, EditMode mode) {
    assert(maximumLength <= MaxEditLength && "a field takes at most 40 characters: the caret table has 41 entries");
    const InputColourSet& colours = screen.inputColours;
    EditingLine line;
    line.accepts = accepts;
    line.y = y;
    line.maximumLength = std::min<int>(maximumLength, MaxEditLength);

    // The prompt, in the small font, two pixels lower than the text line.
    LoadFont(screen.font, screen.fontFiles, PromptFont, true);
    line.lineHeight = FontHeight(screen.font);
    SetFontStyle(screen.font, 0, PromptSlantDivisor);
    SetColour(colours.PromptColour);
    SetFillColour(colours.TextColour);
    MoveTo(x, y + 2);
    DrawText(ScreenTarget, screen.font, prompt);
    MoveRel(0, -2);
    DrawCaret(colours, line);
    // The empty field covers that first caret whenever the prompt font is at most 18 high.
    SetFillColour(colours.FieldColour);
    FillBar(line.caretX, y, line.caretX + EditCellWidthPx * line.maximumLength, y + FieldHeightPx);

    SetFillColour(colours.TextColour);
    LoadFont(screen.font, screen.fontFiles, FieldFont, true);
    SetColour(colours.TextColour);
    line.lineHeight = FontHeight(screen.font);
    for (char c : text) TypeCharacter(screen, line, static_cast<uint8_t>(c));

    if (mode == EditMode::DisplayOnly) {
        RemoveCaret(colours, line);
        return EditEnter;
    }

    uint8_t key = 0;
    ScreenNote note;
    do {
        key = ReadKey();
        RemoveScreenNote(note);
        if (key == KeyCtrlS) {
            note = ShowScreenNote(screen, CtrlSNote);
            continue;
        }
        TypeCharacter(screen, line, key);
        if (key == KeyBackspace && line.count > 0) DeleteLastCharacter(colours, line);
    } while (key != KeyExtended && key != KeyTab && key != KeyEnter && key != KeyEsc);

    uint8_t result = EditEnter;
    switch (key) {
        case KeyEsc: result = EditEsc; break;
        case KeyTab: result = EditTab; break;
        case KeyExtended: result = ExtendedResult(ReadKey()); break;
        default: break;
    }
    text = line.text;
    if (mode == EditMode::WipeAtEnd) {
        SetFillColour(colours.FieldColour);
        FillBar(x, y, line.caretX + 9, y + line.lineHeight + 4);
    } else {
        RemoveCaret(colours, line);
    }
    return result;
}

}  // namespace

uint8_t EditLine(ScreenState& screen, int x, int y, std::string_view prompt, std::string& text, uint8_t maximumLength,
                 EditMode mode) {
    return EditLineTaking(screen, AcceptedInField, x, y, prompt, text, maximumLength, mode);
}

uint8_t EditNumberLine(ScreenState& screen, int x, int y, std::string_view prompt, std::string& text,
                       uint8_t maximumLength, EditMode mode) {
    return EditLineTaking(screen, AcceptedInNumber, x, y, prompt, text, maximumLength, mode);
}

uint8_t EditRangeLine(ScreenState& screen, int x, int y, std::string_view prompt, std::string& text,
                      uint8_t maximumLength, EditMode mode) {
    return EditLineTaking(screen, AcceptedInRange, x, y, prompt, text, maximumLength, mode);
}

uint8_t EditShortField(ScreenState& screen, int x, int y, std::string_view prompt, std::string& text) {
    return EditLine(screen, x, y, prompt, text, ShortFieldLength, EditMode::KeepText);
}
