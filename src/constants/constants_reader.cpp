#include "constants/constants_reader.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "constants/constant_keys.h"
#include "constants/constant_settings.h"
#include "constants/number_syntax.h"
#include "model/model_data.h"
#include "platform/console/console.h"

namespace {

// The reader's state for one reading. Positions are plain ints: a line of a file holds
// at most 255 characters (a setting's may hold more) and the cursor may step a little
// past its end, which an 8-bit counter would wrap. The lines come from a file, or from a
// list of lines (a setting of the command line), whose reports are collected instead of
// shown.
struct ReaderState {
    TextFile* file = nullptr;
    const std::vector<std::string>* lines = nullptr;  // instead of `file` when set
    size_t nextLine = 0;                               // of `lines`
    std::vector<std::string>* reports = nullptr;       // collects the reports of `lines`
    std::string LineText;     // the line being worked on
    int LineLength = 0;       // its length
    int Cursor = 1;           // 1-based; rests on the character that ended the last item
    uint32_t LineNumber = 0;  // every line read counts, comment and row lines included
    uint32_t ErrorCount = 0;  // reports made so far
};

ReaderState Reader;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char CharAt(int position) { return Reader.LineText[static_cast<size_t>(position - 1)]; }

// ReportLineError: "Line No " + the line number + ": " + the message. The console shows
// the bytes of the file that the message holds as their characters, never as controls.
void ReportLineError(const std::string& message) {
    ++Reader.ErrorCount;
    if (Reader.reports != nullptr) {
        Reader.reports->push_back(message);
        return;
    }
    ConsoleWriteLine("Line No " + std::to_string(Reader.LineNumber) + ": " + message);
}

void TakeLine(std::string text) {
    Reader.LineText = std::move(text);
    Reader.LineLength = static_cast<int>(Reader.LineText.size());
    Reader.Cursor = 1;
}

bool AtEndOfSource() {
    return Reader.lines != nullptr ? Reader.nextLine >= Reader.lines->size() : AtEndOfText(*Reader.file);
}

std::string ReadSourceLine() {
    return Reader.lines != nullptr ? (*Reader.lines)[Reader.nextLine++] : ReadTextLine(*Reader.file);
}

bool IsCommentLine() { return Reader.LineText.empty() || Reader.LineText[0] == '-'; }

// Off the character that ended the last item, then over blanks.
void SkipBlanks() {
    ++Reader.Cursor;
    while (Reader.Cursor <= Reader.LineLength && IsBlank(CharAt(Reader.Cursor))) ++Reader.Cursor;
}

// Characters up to a blank (or "=" for a key) or the end of the line.
std::string TakeToken(bool stopAtEquals) {
    std::string token;
    while (Reader.Cursor <= Reader.LineLength) {
        const char c = CharAt(Reader.Cursor);
        if (IsBlank(c) || (stopAtEquals && c == '=')) break;
        token.push_back(c);
        ++Reader.Cursor;
    }
    return token;
}

// The next value of the line; an invalid or missing one is reported and read as 0.
double ReadNumber() {
    SkipBlanks();
    const std::string token = TakeToken(false);
    double value = 0;
    if (!ParseConstantNumber(token, value)) {
        ReportLineError("Wring number " + token);
        return 0;
    }
    return value;
}

// The key m: rounded (halves away from zero), its low 8 bits, at most the 8 ethnoses
// the model holds.
void StoreEthnosCount(double value) {
    double low = std::fmod(std::round(value), 256.0);  // exact for every double
    if (low < 0) low += 256.0;
    uint8_t stored = static_cast<uint8_t>(low);
    if (stored > MaxEthnoses) {
        ReportLineError("Wrong number of ethnoses " + std::to_string(stored));
        stored = MaxEthnoses;
    }
    Constants.m = stored;
}

// Before row r + 1 of a matrix: the next row line, passing over comment lines. At the
// end of the file the remaining values come from what is left of the current line
// (or from an empty line once comment lines have been passed over).
void MoveToNextRowLine() {
    if (AtEndOfSource()) {
        ReportLineError("Unexpected end of file.");
        return;
    }
    for (;;) {
        ++Reader.LineNumber;
        TakeLine(ReadSourceLine());
        if (!IsCommentLine()) return;
        if (AtEndOfSource()) {
            ReportLineError("Unexpected end of file.");
            TakeLine("");
            return;
        }
    }
}

void ReadMatrix(EthnosMatrix& matrix) {
    const int m = EthnosInUse();
    for (int r = 1; r <= m; ++r) {
        for (int c = 1; c <= m; ++c) matrix[r][c] = ReadNumber();
        if (r < m) MoveToNextRowLine();
    }
}

void ReadKeyLine() {
    const size_t colon = Reader.LineText.find(':');
    if (colon == std::string::npos) {
        ReportLineError("Symbol \":\" not found");
        return;
    }
    Reader.Cursor = static_cast<int>(colon) + 1;
    SkipBlanks();
    const std::string key = TakeToken(true);
    const ConstantKey* entry = FindConstantKey(key);
    if (entry == nullptr) {
        ReportLineError("Wrong constant " + key);
        return;
    }
    switch (entry->kind) {
        case ConstantKind::Vector: {
            EthnosVector& vector = Constants.*(entry->vector);
            const int m = EthnosInUse();
            for (int k = 1; k <= m; ++k) vector[k] = ReadNumber();
            break;
        }
        case ConstantKind::Matrix: ReadMatrix(Constants.*(entry->matrix)); break;
        case ConstantKind::EthnosCount: StoreEthnosCount(ReadNumber()); break;
        case ConstantKind::Scalar: Constants.*(entry->scalar) = ReadNumber(); break;
    }
}

}  // namespace

void ReadConstantsText(TextFile& file) {
    Reader = ReaderState{};
    Reader.file = &file;
    Reader.LineNumber = 1;
    while (!AtEndOfText(file)) {
        TakeLine(ReadTextLine(file));
        if (!IsCommentLine()) ReadKeyLine();
        ++Reader.LineNumber;
    }
    bool reported = Reader.ErrorCount > 0;
    Reader = ReaderState{};
    // The settings of the command line hold after every reading; what they report is
    // shown with the file's reports, before the one key wait.
    for (const std::string& report : ApplyConstantSettings(HeldConstantSettings())) {
        ConsoleWriteLine(report);
        reported = true;
    }
    if (reported) ConsoleAwaitKeyPress();  // the user confirms the reports; the key is discarded
}

KeyLineReading ReadKeyLineText(const std::vector<std::string>& lines) {
    KeyLineReading reading;
    if (lines.empty()) return reading;
    Reader = ReaderState{};
    Reader.lines = &lines;
    Reader.reports = &reading.reports;
    Reader.LineNumber = 1;
    TakeLine(ReadSourceLine());
    ReadKeyLine();
    reading.linesRead = Reader.nextLine;
    Reader = ReaderState{};
    return reading;
}

void ReadConstantsFile() {
    TextFile file = OpenTextFile(ConstantsFileName);
    ReadConstantsText(file);
    CloseTextFile(file);
}
