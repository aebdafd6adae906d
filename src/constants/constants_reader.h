#pragma once
// The constants file New_Mod.cf: every model constant, initial value and the ethnos
// count. Each bad line is reported on the text console as "Line No N: message"; after
// the last line one key is awaited if anything was reported. The reader writes the
// model constants and nothing else, and touches only ethnoses 1..8.

#include <string>
#include <vector>

#include "platform/files/files.h"

constexpr const char* ConstantsFileName = "New_Mod.cf";

// Reads New_Mod.cf of the current directory; a missing or unreadable file ends the
// program with the run-time error report (2 when it does not exist).
void ReadConstantsFile();
// The same reading from a file already opened (tests hand in their own bytes). After the
// file's last line the settings held by HoldConstantSettings are read again.
void ReadConstantsText(TextFile& file);

struct KeyLineReading {
    std::vector<std::string> reports;  // the messages, without "Line No N: "
    size_t linesRead = 0;              // the key line and the row lines it took
};
// One key line and the row lines after it, read as the file's lines are: the first line
// is the key line, a matrix takes its rows 2..m from the lines that follow. The reports
// are collected instead of shown, and no key is awaited.
KeyLineReading ReadKeyLineText(const std::vector<std::string>& lines);
