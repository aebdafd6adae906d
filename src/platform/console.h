#pragma once
// The text console: the terminal that started the program. Lines go to standard output
// (standard error in batch mode); key waits read standard input, raw when it is a
// terminal, or take the next key of the key script when one is in use. The text written
// is the program's, in code page 866: it reaches the terminal in UTF-8, every control
// character of it as "?", so only ConsoleWriteLine starts a new line.

#include <cstdint>
#include <string>
#include <string_view>

void InitConsole();                          // remembers the terminal; restores it at exit
void ClearConsole();                         // clear sequence, only when stdout is a terminal
void ConsoleWrite(std::string_view text);    // text at the cursor, shown as above
void ConsoleWriteLine(std::string_view text);// text and a line break
uint8_t ConsoleReadKey();                    // waits for one key; 0 at end of input
void SetConsoleBatchMode(bool on);           // writes to stderr, key waits return at once
void SetConsoleCapture(std::string* sink);   // tests: collect writes here (nullptr: off)
