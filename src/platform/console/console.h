#pragma once
// The text console: the terminal that started the program. Lines go to standard output
// (standard error in batch mode); key waits take the next key of the key script when one
// is in use, else read the terminal on standard input, raw, one key. The terminal is raw
// only while that read waits and is set back as soon as the key is in, so the program
// leaves it as it found it; only a signal that kills it during the wait (Ctrl-\, kill -9)
// can leave it raw. The text written is the program's, in code page 866: it reaches the
// terminal in UTF-8, every control character of it as "?", so only ConsoleWriteLine
// starts a new line.

#include <cstdint>
#include <string>
#include <string_view>

void InitConsole();                            // standard output line-buffered: each line shows at once
void ClearConsole();                           // clear sequence, only when stdout is a terminal
void ConsoleWrite(std::string_view text);      // text at the cursor, shown as above
void ConsoleWriteLine(std::string_view text);  // text and a line break
// A line on standard error in any mode, after what standard output holds, shown as above:
// the messages and reports that quote the command line, whose bytes are as much the
// user's as those of New_Mod.cf.
void ConsoleWriteErrorLine(std::string_view text);
// The same for a text that names things of the system (a folder), which is UTF-8: its
// characters as they are, every control character and every byte that is no part of a
// UTF-8 character as "?".
void ConsoleWriteSystemErrorLine(std::string_view text);
// Waits for one key: the key script's, else the terminal's. Where none can come (standard
// input no terminal, no key script) it says so on standard error and returns 0 at once.
uint8_t ConsoleReadKey();
void ConsoleAwaitKeyPress();        // ConsoleReadKey, after "Press any key to continue" on a terminal
void SetConsoleBatchMode(bool on);  // writes to stderr, key waits return at once
