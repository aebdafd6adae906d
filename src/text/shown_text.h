#pragma once
// Text as a UTF-8 terminal may show it without harm: no byte of a message, whatever it
// quotes, can reach the terminal as a control code. The console, the run-time error
// report and every message that quotes a file, a name or the command line use it.

#include <cstddef>
#include <string>
#include <string_view>

// The program's text, code page 866: codes 128..255 as their characters, the control
// characters below 32 and 127 as "?".
std::string ShownText(std::string_view text);
// A text of the system (a file name, a reason), UTF-8: as it is but for its control
// characters (C0, DEL, C1) and the bytes that are no part of a character, each as "?".
std::string ShownSystemText(std::string_view text);
// A field of the user's (a value, a key, a cell) quoted in a refusal: as ShownSystemText
// shows it, cut after 80 characters with "..." so that a bad field of a megabyte cannot
// bury the message it is quoted in.
constexpr size_t QuotedFieldCharacters = 80;
std::string QuotedField(std::string_view text);
// The same cut for a field of the program's own text, code page 866 (the command line,
// which the console shows as it shows New_Mod.cf): its first 80 bytes as they are, each
// a character of the code page, then "..." when there are more.
std::string QuotedProgramField(std::string_view text);
