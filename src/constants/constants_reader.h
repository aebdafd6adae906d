#pragma once
// The constants file New_Mod.cf: every model constant, initial value and the ethnos
// count. Each bad line is reported on the text console as "Line No N: message"; after
// the last line one key is awaited if anything was reported. The reader writes the
// model constants and nothing else, and touches only ethnoses 1..8.

#include "platform/files.h"

constexpr const char* ConstantsFileName = "New_Mod.cf";

// Reads New_Mod.cf of the current directory; a missing or unreadable file ends the
// program with the run-time error report (2 when it does not exist).
void ReadConstantsFile();
// The same reading from a file already opened (tests hand in their own bytes).
void ReadConstantsText(TextFile& file);
