#pragma once
// The line input: a one-line field after a prompt, with an underline caret, that takes
// digits, letters and the point (a number field: the characters of a number). It ends on
// Enter, Esc, Tab, a cursor key or a function key and says which (EditResult); F1..F10
// come back as the command codes 21..30, so a dialog can hand a command chosen while
// typing straight to the command loop. Ctrl+S saves no screen while a field is open: a
// screen note says so until the next key.
//
// LAYOUT, relative to the viewport in force (x, y given by the caller):
//  - the prompt in the small window font, its top at y + 2, in PromptColour;
//  - the field right after it, 10 pixels per character and 20 high, in FieldColour;
//  - the typed text in the title font, top at y, in TextColour; the caret is a bar
//    10 x 2 just below the text line.

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/screen_state.h"

// EditResult codes.
constexpr uint8_t EditEnter = 0;  // also the result of the display-only mode
constexpr uint8_t EditUp = 1;
constexpr uint8_t EditDown = 2;
constexpr uint8_t EditLeft = 3;
constexpr uint8_t EditRight = 4;
constexpr uint8_t EditEsc = 5;
constexpr uint8_t EditTab = 6;
constexpr uint8_t EditPgUp = 11;
constexpr uint8_t EditPgDn = 12;
constexpr uint8_t EditHome = 13;
constexpr uint8_t EditEnd = 14;
constexpr uint8_t EditF1 = 21;              // F1..F10 give 21..30, the command codes
constexpr uint8_t EditOtherExtended = 255;  // an extended key of no listed meaning

// What EditLine does.
enum class EditMode {
    WipeAtEnd,    // edits, then wipes prompt, text and caret
    KeepText,     // edits, then leaves the text standing without caret
    DisplayOnly,  // shows prompt and text, reads no key
};

constexpr int MaxEditLength = 40;    // the most characters a field takes
constexpr int EditCellWidthPx = 10;  // field width per character
constexpr const char* PromptFont = "Sserif10.fnt";
constexpr const char* FieldFont = "Sserif12.fnt";

bool AcceptedInField(uint8_t code);   // ".", "0".."9", "A".."Z", "a".."z"
bool AcceptedInNumber(uint8_t code);  // "0".."9", ".", "+", "-", "E", "e": a number of the constants file
bool AcceptedInRange(uint8_t code);   // those of a number and ":": a range FROM:TO
// Edits `text` (in and out) after `prompt`, in the screen's font and input colours
// (the font is left holding the field's font); characters the field does not take and
// those beyond `maximumLength` are dropped from the initial text. Display-only mode
// leaves `text` as it was passed.
uint8_t EditLine(ScreenState& screen, int x, int y, std::string_view prompt, std::string& text, uint8_t maximumLength,
                 EditMode mode);
// The same for a number: the field takes the characters of AcceptedInNumber instead.
uint8_t EditNumberLine(ScreenState& screen, int x, int y, std::string_view prompt, std::string& text,
                       uint8_t maximumLength, EditMode mode);
// The same for a range FROM:TO: the field takes the characters of AcceptedInRange.
uint8_t EditRangeLine(ScreenState& screen, int x, int y, std::string_view prompt, std::string& text,
                      uint8_t maximumLength, EditMode mode);
// A five-character field that keeps its text standing: the scale dialogs' field.
uint8_t EditShortField(ScreenState& screen, int x, int y, std::string_view prompt, std::string& text);
