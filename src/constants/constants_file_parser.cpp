#include "constants/constants_file_parser.h"

#include <cstdint>
#include <string>

#include "constants/constant_keys.h"
#include "constants/constant_store.h"
#include "constants/number_syntax.h"

namespace {

// The reader's state for one reading. Positions are plain ints: a line of a file holds
// at most 255 characters and the cursor may step a little past its end, which an 8-bit
// counter would wrap.
struct ReaderState {
    TextFile& file;
    const ReportSink& report;
    uint64_t ReportCount = 0;
    std::string LineText;     // the line being worked on
    int LineLength = 0;       // its length
    int Cursor = 1;           // 1-based; rests on the character that ended the last item
    uint32_t LineNumber = 0;  // every line read counts, comment and row lines included
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char CharAt(const ReaderState& reader, int position) { return reader.LineText[static_cast<size_t>(position - 1)]; }

// ReportLineError: "Line No " + the line number + ": " + the message.
void ReportLineError(ReaderState& reader, const std::string& message) {
    ++reader.ReportCount;
    reader.report("Line No " + std::to_string(reader.LineNumber) + ": " + message);
}

void TakeLine(ReaderState& reader, std::string text) {
    reader.LineText = std::move(text);
    reader.LineLength = static_cast<int>(reader.LineText.size());
    reader.Cursor = 1;
}

bool IsCommentLine(const ReaderState& reader) { return reader.LineText.empty() || reader.LineText[0] == '-'; }

// A key line or row line longer than the 255 characters that are kept: the values past
// them are lost, so the reader says so (a comment loses nothing and is passed over).
void ReportCutLine(ReaderState& reader) {
    if (reader.file.lineCut && !IsCommentLine(reader)) {
        ReportLineError(reader, "Longer than 255 characters: the rest of the line is not read");
    }
}

// Off the character that ended the last item, then over blanks.
void SkipBlanks(ReaderState& reader) {
    ++reader.Cursor;
    while (reader.Cursor <= reader.LineLength && IsBlank(CharAt(reader, reader.Cursor))) ++reader.Cursor;
}

// Characters up to a blank (or "=" for a key) or the end of the line.
std::string TakeToken(ReaderState& reader, bool stopAtEquals) {
    std::string token;
    while (reader.Cursor <= reader.LineLength) {
        const char c = CharAt(reader, reader.Cursor);
        if (IsBlank(c) || (stopAtEquals && c == '=')) break;
        token.push_back(c);
        ++reader.Cursor;
    }
    return token;
}

// The next value of the line, as written and as a number.
ConstantValue NextValue(ReaderState& reader) {
    SkipBlanks(reader);
    ConstantValue value;
    value.text = TakeToken(reader, false);
    double number = 0;
    if (ParseConstantNumber(value.text, number)) value.value = number;
    return value;
}

// Before row r + 1 of a matrix: the next row line, passing over comment lines. At the
// end of the file the remaining values come from what is left of the current line
// (or from an empty line once comment lines have been passed over).
void MoveToNextRowLine(ReaderState& reader) {
    if (AtEndOfText(reader.file)) {
        ReportLineError(reader, "Unexpected end of file.");
        return;
    }
    for (;;) {
        ++reader.LineNumber;
        TakeLine(reader, ReadTextLine(reader.file));
        if (!IsCommentLine(reader)) {
            ReportCutLine(reader);
            return;
        }
        if (AtEndOfText(reader.file)) {
            ReportLineError(reader, "Unexpected end of file.");
            TakeLine(reader, "");
            return;
        }
    }
}

void ReadKeyLine(ModelConstants& constants, ReaderState& reader) {
    const size_t colon = reader.LineText.find(':');
    if (colon == std::string::npos) {
        ReportLineError(reader, "Symbol \":\" not found");
        return;
    }
    reader.Cursor = static_cast<int>(colon) + 1;
    SkipBlanks(reader);
    const std::string key = TakeToken(reader, true);
    const ConstantKey* entry = FindConstantKey(key);
    if (entry == nullptr) {
        ReportLineError(reader, "Wrong constant " + key);
        return;
    }
    const ConstantValueSource source = {
        [&reader] { return NextValue(reader); },
        [&reader] { MoveToNextRowLine(reader); },
        [&reader](const std::string& message) { ReportLineError(reader, message); },
    };
    StoreConstant(constants, *entry, source);
}

}  // namespace

uint64_t ReadConstantsText(ModelConstants& constants, TextFile& file, const ReportSink& report) {
    ReaderState reader{file, report, 0, {}, 0, 1, 1};
    while (!AtEndOfText(file)) {
        TakeLine(reader, ReadTextLine(file));
        ReportCutLine(reader);
        if (!IsCommentLine(reader)) ReadKeyLine(constants, reader);
        ++reader.LineNumber;
    }
    return reader.ReportCount;
}
