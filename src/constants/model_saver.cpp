// Saving changed constants into the model file.
// [SECTION] the lines of the text   [SECTION] where each value was read from
// [SECTION] the new text   [SECTION] saving
#include "constants/model_saver.h"
#include "constants/model_saver_internal.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

#include "constants/constant_store.h"
#include "constants/constants_file_parser.h"
#include "constants/model_location.h"
#include "constants/number_syntax.h"
#include "platform/files/constants_file_guard.h"
#include "platform/files/file_lock.h"
#include "platform/files/files.h"
#include "platform/files/whole_file.h"
#include "text/double_chars.h"
#include "text/shown_text.h"

namespace {

constexpr const char* BackupSuffix = ".bak";
constexpr size_t MaxValueStep = 25;
constexpr const char* AppendedComment = "- Saved by S in the Constants window";
// How long a save waits for another program's save into the same file to end: far
// longer than a save takes, short enough that S never seems to hang.
constexpr int LockWaitMilliseconds = 2000;

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string EntryName(const ConstantEntry& entry) {
    std::string name = entry.key->name;
    if (entry.key->kind == ConstantKind::Vector) {
        name.append("(").append(std::to_string(entry.row)).append(")");
    } else if (entry.key->kind == ConstantKind::Matrix) {
        name.append("(").append(std::to_string(entry.row)).append(",").append(std::to_string(entry.column)).append(")");
    }
    return name;
}

// The entries of a key that a reading with m ethnoses sets, in the order of the file.
std::vector<ConstantEntry> EntriesOfKey(const ConstantKey& key, int m) {
    std::vector<ConstantEntry> entries;
    switch (key.kind) {
        case ConstantKind::Vector:
            for (int k = 1; k <= m; ++k) entries.push_back({&key, k, 0});
            break;
        case ConstantKind::Matrix:
            for (int r = 1; r <= m; ++r) {
                for (int c = 1; c <= m; ++c) entries.push_back({&key, r, c});
            }
            break;
        case ConstantKind::Scalar: entries.push_back({&key, 0, 0}); break;
        case ConstantKind::EthnosCount: break;
    }
    return entries;
}

// Every value of the two constants the same, bit for bit (every entry of the 8, not only
// those in use, and m).
bool SameConstants(const ModelConstants& a, const ModelConstants& b) {
    if (a.m != b.m) return false;
    for (const ConstantKey& key : ConstantKeyTable()) {
        for (const ConstantEntry& entry : EntriesOfKey(key, MaxEthnoses)) {
            if (!SameDouble(EntryValue(a, entry), EntryValue(b, entry))) return false;
        }
    }
    return true;
}

// The constants that the text gives when read over `start`, by the reader itself.
ModelConstants ReadOver(const ModelConstants& start, const std::vector<uint8_t>& bytes) {
    ModelConstants constants = start;
    TextFile file = TextFileFromBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    ReadConstantsText(constants, file, [](const std::string&) {});
    return constants;
}

// `start` with every value unset: a value that the file's reading leaves so was not set
// by the file (the file can give no NaN).
ModelConstants UnsetValues(const ModelConstants& start) {
    ModelConstants unset = start;
    for (const ConstantKey& key : ConstantKeyTable()) {
        for (const ConstantEntry& entry : EntriesOfKey(key, MaxEthnoses)) {
            EntryValue(unset, entry) = std::numeric_limits<double>::quiet_NaN();
        }
    }
    return unset;
}

// [SECTION] the lines of the text
// A line as the reader takes it (platform/files/files.h): its bytes up to its line end,
// of which it keeps the first 255.
struct TextLine {
    size_t start = 0;   // offset of its first byte in the file
    size_t length = 0;  // its bytes before the line end
    size_t kept = 0;    // those the reader keeps
};

struct TextLayout {
    size_t textEnd = 0;  // the bytes before the first Ctrl-Z
    std::vector<TextLine> lines;
    std::string lineEnd;        // the file's own line end, for the lines appended
    bool lastLineOpen = false;  // the text ends inside a line, without a line end
};

TextLayout LayOutText(const std::vector<uint8_t>& bytes) {
    TextLayout layout;
    const uint8_t* data = bytes.data();
    const auto ctrlZ = std::find(bytes.begin(), bytes.end(), CtrlZ);
    layout.textEnd = static_cast<size_t>(ctrlZ - bytes.begin());
    const size_t end = layout.textEnd;
    const auto* firstCr = end > 0 ? static_cast<const uint8_t*>(std::memchr(data, '\r', end)) : nullptr;
    const bool lineFeedEnds = firstCr == nullptr;
    if (!lineFeedEnds) {
        const size_t at = static_cast<size_t>(firstCr - data);
        layout.lineEnd = at + 1 < end && data[at + 1] == '\n' ? "\r\n" : "\r";
    } else {
        // No CR: a LF ends a line, and a CR would turn every LF into a character of its line.
        const bool hasLineFeed = end > 0 && std::memchr(data, '\n', end) != nullptr;
        layout.lineEnd = hasLineFeed ? "\n" : "\r\n";
    }
    const uint8_t separator = lineFeedEnds ? '\n' : '\r';
    size_t position = 0;
    while (position < end) {
        TextLine line;
        line.start = position;
        const auto* found = static_cast<const uint8_t*>(std::memchr(data + position, separator, end - position));
        line.length = found != nullptr ? static_cast<size_t>(found - data) - position : end - position;
        line.kept = std::min<size_t>(line.length, MaxTextLineLength);
        layout.lines.push_back(line);
        position += line.length;
        layout.lastLineOpen = found == nullptr;
        if (found == nullptr) break;
        ++position;
        if (!lineFeedEnds && position < end && data[position] == '\n') ++position;  // CR LF
    }
    return layout;
}

// [SECTION] where each value was read from
// The number token that set an entry: where it lies in the file, and whether it can be
// replaced there (it is missing past the end of its row, or it runs on past the 255
// characters the reader keeps of its line).
struct TokenPlace {
    size_t offset = 0;
    size_t length = 0;
    bool replaceable = false;
};

using EntryKey = std::tuple<const ConstantKey*, int, int>;
EntryKey KeyOf(const ConstantEntry& entry) { return {entry.key, entry.row, entry.column}; }

// The reading of constants/constants_file_parser.cpp step by step over the laid-out text, with
// the same cursor rules (1-based, resting on the character that ended the last item) and
// the same storing of values (constants/constant_store.h), noting for every entry the
// token that set it last.
struct ValueLocator {
    const std::vector<uint8_t>& bytes;
    const TextLayout& layout;
    ModelConstants constants;  // the reading so far
    std::map<EntryKey, TokenPlace> places;
    // A matrix whose row lines the text ended before: its rows from this one on were read
    // from what was left of the line before, so a line appended would be read as its row.
    const ConstantKey* unfinishedMatrix = nullptr;
    int firstMissingRow = 0;
    const ConstantKey* keyBeingRead = nullptr;  // the key of the line being read
    int rowBeingBegun = 0;                      // the row of its matrix that the next row line holds
    size_t nextLine = 0;                        // the index of the next line to take
    const TextLine* line = nullptr;             // the current one; nullptr for the empty line past the end
    std::string lineText;
    int lineLength = 0;
    int cursor = 1;

    ValueLocator(const std::vector<uint8_t>& text, const TextLayout& lines, const ModelConstants& start)
        : bytes(text), layout(lines), constants(start) {}

    bool AtEnd() const { return nextLine >= layout.lines.size(); }
    char CharAt(int position) const { return lineText[static_cast<size_t>(position - 1)]; }
    static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
    bool IsCommentLine() const { return lineText.empty() || lineText[0] == '-'; }

    void TakeLine(const TextLine* taken) {
        line = taken;
        lineText = taken != nullptr
                       ? std::string(reinterpret_cast<const char*>(bytes.data()) + taken->start, taken->kept)
                       : std::string();
        lineLength = static_cast<int>(lineText.size());
        cursor = 1;
    }
    void TakeNextLine() { TakeLine(&layout.lines[nextLine++]); }

    void SkipBlanks() {
        ++cursor;
        while (cursor <= lineLength && IsBlank(CharAt(cursor))) ++cursor;
    }
    std::string TakeToken(bool stopAtEquals) {
        std::string token;
        while (cursor <= lineLength) {
            const char c = CharAt(cursor);
            if (IsBlank(c) || (stopAtEquals && c == '=')) break;
            token.push_back(c);
            ++cursor;
        }
        return token;
    }

    ConstantValue NextValue(TokenPlace& place) {
        SkipBlanks();
        const int first = cursor;
        ConstantValue value;
        value.text = TakeToken(false);
        double number = 0;
        if (ParseConstantNumber(value.text, number)) value.value = number;
        place = {};
        if (line != nullptr && !value.text.empty()) {
            const size_t end = static_cast<size_t>(first - 1) + value.text.size();
            const bool runsOn = end == line->kept && line->length > line->kept &&
                                !IsBlank(static_cast<char>(bytes[line->start + end]));
            place = {line->start + static_cast<size_t>(first - 1), value.text.size(), !runsOn};
        }
        return value;
    }

    void NoteMissingRow() {
        if (unfinishedMatrix == keyBeingRead) return;
        unfinishedMatrix = keyBeingRead;
        firstMissingRow = rowBeingBegun;
    }

    void MoveToNextRowLine() {
        if (AtEnd()) {
            NoteMissingRow();
            return;
        }
        for (;;) {
            TakeNextLine();
            if (!IsCommentLine()) return;
            if (AtEnd()) {
                NoteMissingRow();
                TakeLine(nullptr);
                return;
            }
        }
    }

    void ReadKeyLine() {
        const size_t colon = lineText.find(':');
        if (colon == std::string::npos) return;
        cursor = static_cast<int>(colon) + 1;
        SkipBlanks();
        const ConstantKey* key = FindConstantKey(TakeToken(true));
        if (key == nullptr) return;
        const int m = EthnosInUse(constants);
        const std::vector<ConstantEntry> entries = EntriesOfKey(*key, m);
        size_t taken = 0;
        keyBeingRead = key;
        const ConstantValueSource source = {
            [&] {
                TokenPlace place;
                ConstantValue value = NextValue(place);
                if (taken < entries.size()) places[KeyOf(entries[taken])] = place;
                ++taken;
                return value;
            },
            [&] {
                rowBeingBegun = static_cast<int>(taken) / m + 1;
                MoveToNextRowLine();
            },
            [](const std::string&) {},
        };
        StoreConstant(constants, *key, source);
    }

    void ReadAll() {
        while (!AtEnd()) {
            TakeNextLine();
            if (!IsCommentLine()) ReadKeyLine();
        }
    }
};

// [SECTION] the new text
// The shortest text that the file's number syntax reads back as `value`; empty when
// there is none (a value that is no finite number, or one that would underflow).
std::string NumberText(double value) {
    if (!std::isfinite(value)) return "";
    char buffer[64];
    const std::to_chars_result shortest = WriteDoubleChars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, shortest.ptr);
    double back = 0;
    if (ParseConstantNumber(text, back) && SameDouble(back, value)) return text;
    return "";
}

// Where the key lines of the file put their key and values: those of its last key line,
// so that an appended line lines up with the lines above it.
struct LineStyle {
    size_t keyColumn = 0;    // 0-based column of the key
    size_t valueColumn = 0;  // of the first value
    size_t valueStep = 0;    // from one value to the next
};

LineStyle StyleOfLastKeyLine(const std::vector<uint8_t>& bytes, const TextLayout& layout) {
    LineStyle style;
    for (auto line = layout.lines.rbegin(); line != layout.lines.rend(); ++line) {
        const std::string text(reinterpret_cast<const char*>(bytes.data()) + line->start, line->kept);
        if (text.empty() || text[0] == '-') continue;
        const size_t colon = text.find(':');
        if (colon == std::string::npos) continue;
        const size_t key = text.find_first_not_of(" \t", colon + 1);
        if (key == std::string::npos) continue;
        const size_t keyEnd = text.find_first_of(" \t=", key);
        if (keyEnd == std::string::npos || !FindConstantKey(text.substr(key, keyEnd - key))) continue;
        const size_t value = text.find_first_not_of(" \t", keyEnd + 1);
        if (value == std::string::npos) continue;
        style.keyColumn = key;
        style.valueColumn = value;
        const size_t valueEnd = text.find_first_of(" \t", value);
        const size_t second = valueEnd == std::string::npos ? valueEnd : text.find_first_not_of(" \t", valueEnd);
        // The widest number written takes 24 characters: a wider step is no column of values.
        if (second != std::string::npos) style.valueStep = std::min<size_t>(second - value, MaxValueStep);
        break;
    }
    return style;
}

void PadTo(std::string& text, size_t column) { text.append(text.size() < column ? column - text.size() : 1, ' '); }

// The lines of a key as the reading wants them: "KEY: KEY values" (a label, the key, the
// values of all m ethnoses, or row 1 of a matrix) and, for a matrix, rows 2..m on lines
// of their own, each starting with blanks (the reader passes over its first character).
// From a later row of a matrix on, only the row lines.
std::string KeyLines(const ConstantKey& key, const ModelConstants& values, int m, const LineStyle& style,
                     const std::string& lineEnd, int fromRow = 1) {
    std::string lines;
    const std::vector<ConstantEntry> entries = EntriesOfKey(key, m);
    const size_t rowLength = key.kind == ConstantKind::Matrix ? static_cast<size_t>(m) : entries.size();
    const auto lineOf = [&](size_t first, const LineStyle& lineStyle) {
        std::string line;
        if (first == 0) {
            line.append(key.name).append(":");
            PadTo(line, lineStyle.keyColumn);
            line.append(key.name);
        }
        PadTo(line, std::max<size_t>(lineStyle.valueColumn, 1));
        for (size_t k = first; k < first + rowLength; ++k) {
            if (k > first) PadTo(line, lineStyle.valueColumn + (k - first) * lineStyle.valueStep);
            line.append(NumberText(EntryValue(values, entries[k])));
        }
        return line;
    };
    for (size_t first = static_cast<size_t>(fromRow - 1) * rowLength; first < entries.size(); first += rowLength) {
        std::string line = lineOf(first, style);
        // The columns of a wide file can take more than the 255 characters kept of a line.
        if (line.size() > static_cast<size_t>(MaxTextLineLength)) line = lineOf(first, LineStyle{});
        lines.append(line).append(lineEnd);
    }
    return lines;
}

struct Replacement {
    TokenPlace place;
    std::string text;
};

// The old bytes with the replacements made and the key lines appended at the end of the
// text (before a Ctrl-Z, after which nothing is read); the rest of the file stays.
std::vector<uint8_t> NewText(const std::vector<uint8_t>& old, const TextLayout& layout,
                             std::vector<Replacement> replacements, const std::string& appended) {
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement& a, const Replacement& b) { return a.place.offset < b.place.offset; });
    std::vector<uint8_t> text;
    text.reserve(old.size() + appended.size() + 64);
    size_t copied = 0;
    for (const Replacement& replacement : replacements) {
        text.insert(text.end(), old.begin() + static_cast<ptrdiff_t>(copied),
                    old.begin() + static_cast<ptrdiff_t>(replacement.place.offset));
        text.insert(text.end(), replacement.text.begin(), replacement.text.end());
        copied = replacement.place.offset + replacement.place.length;
    }
    text.insert(text.end(), old.begin() + static_cast<ptrdiff_t>(copied),
                old.begin() + static_cast<ptrdiff_t>(layout.textEnd));
    if (!appended.empty()) {
        if (layout.lastLineOpen) text.insert(text.end(), layout.lineEnd.begin(), layout.lineEnd.end());
        text.insert(text.end(), appended.begin(), appended.end());
    }
    text.insert(text.end(), old.begin() + static_cast<ptrdiff_t>(layout.textEnd), old.end());
    return text;
}

// Whether `text` read over `start` gives `wanted`, and gives the values of `toWrite`
// whatever the reading starts from: the file itself sets them.
bool ReadsBackAsWanted(const std::vector<uint8_t>& text, const ModelConstants& start, const ModelConstants& wanted,
                       const std::vector<ConstantEntry>& toWrite) {
    if (!SameConstants(ReadOver(start, text), wanted)) return false;
    const ModelConstants fromNothing = ReadOver(UnsetValues(start), text);
    return std::all_of(toWrite.begin(), toWrite.end(), [&](const ConstantEntry& entry) {
        return SameDouble(EntryValue(fromNothing, entry), EntryValue(wanted, entry));
    });
}

// The new text of the file, with the values of `toWrite` as `wanted` holds them: read
// over `start`, it gives `wanted`. First each value goes into its own token and a key
// without one is appended; should that not read back as wanted (a line grown past the
// 255 characters kept, say), every changed key is appended whole instead, as a later key
// line wins. Empty when neither reads back as wanted.
std::vector<uint8_t> NewFileText(const std::vector<uint8_t>& old, const ModelConstants& start,
                                 const ModelConstants& wanted, const std::vector<ConstantEntry>& toWrite) {
    const int m = EthnosInUse(wanted);
    const TextLayout layout = LayOutText(old);
    ValueLocator locator(old, layout, start);
    locator.ReadAll();
    const LineStyle style = StyleOfLastKeyLine(old, layout);
    // The steps of the reading above and the reader itself agree, or no token is trusted.
    const bool placesKnown = SameConstants(locator.constants, ReadOver(start, old));
    for (const bool inPlace : {placesKnown, false}) {
        std::vector<Replacement> replacements;
        std::vector<const ConstantKey*> appendedKeys;
        bool rowsOwed = false;  // the rows of the matrix the text ended in come first
        for (const ConstantEntry& entry : toWrite) {
            const auto place = locator.places.find(KeyOf(entry));
            const bool inMissingRow = entry.key == locator.unfinishedMatrix && entry.row >= locator.firstMissingRow;
            if (inPlace && place != locator.places.end() && place->second.replaceable) {
                replacements.push_back({place->second, NumberText(EntryValue(wanted, entry))});
            } else if (inPlace && inMissingRow) {
                rowsOwed = true;
            } else if (std::find(appendedKeys.begin(), appendedKeys.end(), entry.key) == appendedKeys.end()) {
                appendedKeys.push_back(entry.key);
            }
        }
        std::string appended;
        if (locator.unfinishedMatrix != nullptr && (rowsOwed || !appendedKeys.empty())) {
            appended += KeyLines(*locator.unfinishedMatrix, wanted, m, style, layout.lineEnd, locator.firstMissingRow);
        }
        if (!appendedKeys.empty()) appended.append(AppendedComment).append(layout.lineEnd);
        for (const ConstantKey* key : appendedKeys) appended += KeyLines(*key, wanted, m, style, layout.lineEnd);
        std::vector<uint8_t> text = NewText(old, layout, replacements, appended);
        if (ReadsBackAsWanted(text, start, wanted, toWrite)) return text;
    }
    return {};
}

// [SECTION] saving
SaveOutcome Refused(const ModelFileStamp& asRead, const std::string& reason) {
    return {false, std::string("Not saved: ").append(reason), asRead, {}};
}

std::string NameInFolder(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The bytes written whole into `path`, which gets the protection of the file at
// `protectionOf`: the model's own, for the model and for its .bak.
bool WriteBytes(const std::string& path, const std::string& protectionOf, const std::vector<uint8_t>& bytes,
                std::string& error) {
    return WriteWholeFileProtectedAs(
        path, protectionOf,
        [&bytes](std::FILE* file, std::string& writeError) {
            return WriteAllBytes(file, bytes.data(), bytes.size(), writeError);
        },
        error);
}

// Why an entry cannot be saved at all, or empty.
std::string EntryProblem(const ConstantEntry& entry, const ModelConstants& constants, int m) {
    if (entry.key == nullptr) return "an entry names no constant";
    const ConstantKey& key = *entry.key;
    if (key.kind == ConstantKind::EthnosCount) return "the number of ethnoses m is changed only in the file (F9)";
    const bool rowInUse = entry.row >= 1 && entry.row <= m;
    const bool fits = key.kind == ConstantKind::Scalar   ? entry.row == 0 && entry.column == 0
                      : key.kind == ConstantKind::Vector ? rowInUse && entry.column == 0
                                                         : rowInUse && entry.column >= 1 && entry.column <= m;
    if (!fits) return EntryName(entry) + " is not read from the file with m = " + std::to_string(m);
    if (NumberText(EntryValue(constants, entry)).empty()) {
        return EntryName(entry) + " is no number that the file can hold";
    }
    return "";
}

// The text that saving `changed` makes of `old`, the model file's bytes as they are now,
// and how many values it writes (0: the file gives them already, `text` is `old`); or why
// nothing can be saved: the file changed since `asRead`, or the values cannot be written.
std::string SavedText(const std::vector<uint8_t>& old, const std::string& shownName, const ModelFileStamp& asRead,
                      const ModelConstants& constants, const std::vector<ConstantEntry>& changed,
                      std::vector<uint8_t>& text, size_t& written) {
    const ModelFileStamp now = StampOfBytes(old, asRead.ethnosesAtStart);
    if (now.size != asRead.size || now.digest != asRead.digest) {
        return shownName + " has changed since it was read (F9 reads it again)";
    }

    // The reading of the file began with the m of that time; all else as shown.
    ModelConstants start = constants;
    if (asRead.ethnosesAtStart != 0) start.m = asRead.ethnosesAtStart;
    const ModelConstants oldReading = ReadOver(start, old);
    const ModelConstants setByFile = ReadOver(UnsetValues(start), old);  // NaN where the file sets nothing
    const int m = EthnosInUse(oldReading);

    // The changed values the file does not give yet, once each. A value of a key that the
    // file does not set is written whatever it is: the next reading may start from another.
    std::vector<ConstantEntry> toWrite;
    for (const ConstantEntry& entry : changed) {
        if (const std::string problem = EntryProblem(entry, constants, m); !problem.empty()) {
            return problem;
        }
        const bool known = std::any_of(toWrite.begin(), toWrite.end(),
                                       [&](const ConstantEntry& other) { return KeyOf(other) == KeyOf(entry); });
        const bool given = !std::isnan(EntryValue(setByFile, entry)) &&
                           SameDouble(EntryValue(oldReading, entry), EntryValue(constants, entry));
        if (!known && !given) toWrite.push_back(entry);
    }
    written = toWrite.size();
    if (toWrite.empty()) {
        text = old;
        return "";
    }
    ModelConstants wanted = oldReading;
    for (const ConstantEntry& entry : toWrite) EntryValue(wanted, entry) = EntryValue(constants, entry);

    text = NewFileText(old, start, wanted, toWrite);
    if (text.empty()) {
        return std::string("the values cannot be written so that ").append(shownName).append(" reads back as shown");
    }
    return "";
}

}  // namespace

double& EntryValue(ModelConstants& constants, const ConstantEntry& entry) {
    return ConstantNumber(constants, *entry.key, entry.row, entry.column);
}

double EntryValue(const ModelConstants& constants, const ConstantEntry& entry) {
    return ConstantNumber(constants, *entry.key, entry.row, entry.column);
}

ModelFileStamp StampOfBytes(const std::vector<uint8_t>& bytes, uint8_t ethnosesAtStart) {
    FileDigest digest;
    AddToDigest(digest, bytes.data(), bytes.size());
    return {true, digest.size, digest.value, ethnosesAtStart};
}

SaveOutcome SaveConstantChangesInto(const std::string& path, const std::string& shownName, const ModelFileStamp& asRead,
                                    const ModelConstants& constants, const std::vector<ConstantEntry>& changed) {
    if (!asRead.known) return Refused(asRead, "the constants were not read from a file");
    std::string target, reason;
    // The lock goes beside the file that the name leads to, where the new file goes too.
    if (!RealRegularFile(path, target, reason)) return Refused(asRead, shownName + " cannot be read: " + reason);
    // Asked before anything is written: the .bak would replace an older one for nothing.
    if (IsReadOnlyFile(path)) return Refused(asRead, shownName + " is read-only");
    // Another program that saves into the file at the same moment waits here until this
    // save is written, then finds the file changed since it was read: without the lock,
    // both would find it unchanged and the later would write over the earlier's change.
    FileLock lock;
    const std::string lockName = NameInFolder(LockFileName(target));
    switch (TakeFileLock(target, LockWaitMilliseconds, lock, reason)) {
        case LockTaking::Taken: break;
        case LockTaking::HeldByAnother:
            return Refused(asRead, "another program is saving into " + shownName + " (its lock " + lockName +
                                       " was not let go within " + std::to_string(LockWaitMilliseconds / 1000) + " s)");
        case LockTaking::Failed:
            return Refused(asRead, "the lock " + lockName + " of " + shownName + " cannot be taken: " + reason);
    }
    std::vector<uint8_t> old;
    int systemError = 0;
    if (!ReadWholeFile(path, ModelFileLimit, old, reason, systemError)) {
        return Refused(asRead, shownName + " cannot be read: " + reason);
    }
    std::vector<uint8_t> text;
    size_t written = 0;
    if (const std::string refusal = SavedText(old, shownName, asRead, constants, changed, text, written);
        !refusal.empty()) {
        return Refused(asRead, refusal);
    }
    if (written == 0)
        return {true, std::string("Nothing to save: ").append(shownName).append(" holds these values"), asRead, {}};

    const std::string backup = std::string(path).append(BackupSuffix);
    std::string error;
    if (!WriteBytes(backup, path, old, error)) {
        return Refused(asRead,
                       std::string("cannot write ").append(shownName).append(BackupSuffix).append(": ").append(error));
    }
    if (!WriteBytes(path, path, text, error))
        return Refused(asRead, std::string("cannot write ").append(shownName).append(": ").append(error));
    std::string message =
        std::string("Saved ").append(std::to_string(written)).append(written == 1 ? " value" : " values");
    message.append(" into ")
        .append(shownName)
        .append(" (old file: ")
        .append(shownName)
        .append(BackupSuffix)
        .append(")");
    return {true, message, StampOfBytes(text, asRead.ethnosesAtStart), {}};
}

SaveOutcome SaveBundledModelInto(const std::string& bundledPath, const std::string& folder,
                                 const ModelFileStamp& asRead, const ModelConstants& constants,
                                 const std::vector<ConstantEntry>& changed) {
    if (!asRead.known) return Refused(asRead, "the constants were not read from a file");
    const std::string bundledName = NameInFolder(bundledPath);
    // Whatever already bears the name, in any letter case (a file, a link, a FIFO, a
    // device), stays as it is: the reading would take it for the model next time.
    if (const std::optional<std::string> there = FindFile(ConstantsFileName, folder)) {
        return Refused(asRead, bundledName + " came with the program and is kept as it is, and " +
                                   ShownSystemText(NameInFolder(*there)) +
                                   " is here already: start the program on it to save into it");
    }
    std::vector<uint8_t> old, text;
    std::string reason;
    int systemError = 0;
    if (!ReadWholeFile(bundledPath, ModelFileLimit, old, reason, systemError)) {
        return Refused(asRead, ShownSystemText(bundledPath) + " cannot be read: " + reason);
    }
    size_t written = 0;
    if (const std::string refusal = SavedText(old, bundledName, asRead, constants, changed, text, written);
        !refusal.empty()) {
        return Refused(asRead, refusal);
    }
    // A new name only, by a move that never replaces: a file that appears under it
    // meanwhile is kept, and the next free name of its series is taken.
    const std::string first = folder == "." ? ConstantsFileName : folder + "/" + ConstantsFileName;
    std::string writtenName, error;
    const FileContentWriter content = [&text](std::FILE* file, std::string& writeError) {
        return WriteAllBytes(file, text.data(), text.size(), writeError);
    };
    if (!WriteNewSeriesFile(first, content, writtenName, error)) {
        return Refused(asRead, "cannot write " + std::string(ConstantsFileName) + " here: " + error);
    }
    const std::string savedName = NameInFolder(writtenName);
    std::string message = "Saved the bundled model";
    if (written > 0) message += " with " + std::to_string(written) + (written == 1 ? " change" : " changes");
    message += " as " + ShownSystemText(savedName) + " here; S saves into it from now on";
    return {true, message, StampOfBytes(text, asRead.ethnosesAtStart), ModelLocation{folder, savedName}};
}

bool IsBundledData(const std::string& path) {
    char folder[PATH_MAX], file[PATH_MAX];
    if (realpath(BundledDataDirectory().c_str(), folder) == nullptr || realpath(path.c_str(), file) == nullptr) {
        return false;
    }
    const std::string inside = std::string(folder).append("/");
    return std::string_view(file).substr(0, inside.size()) == inside;
}

SaveOutcome SaveConstantChanges(const ModelLocation& model, const ModelFileStamp& asRead,
                                const ModelConstants& constants, const std::vector<ConstantEntry>& changed) {
    const std::string path = ModelFilePath(model);
    const size_t slash = path.rfind('/');
    const std::string shownName = slash == std::string::npos ? path : path.substr(slash + 1);
    // The models that come with the program stay as they came (./run starts on the bundled
    // one where the folder has none): the changes go into a copy of one's own, here.
    if (IsBundledData(path)) return SaveBundledModelInto(path, ".", asRead, constants, changed);
    return SaveConstantChangesInto(path, shownName, asRead, constants, changed);
}

SaveOutcome SaveConstantChangesCopy(const ModelLocation& model, const ModelFileStamp& asRead,
                                    const ModelConstants& constants, const std::vector<ConstantEntry>& changed,
                                    const std::string& copy) {
    const std::string path = ModelFilePath(model);
    if (IsConstantsFile(copy, ModelPathAsNamed(model)) || IsConstantsFile(copy, path)) {
        return Refused(asRead,
                       ShownSystemText(copy) + " is the model's file, which only S in the Constants window saves");
    }
    std::vector<uint8_t> old, text;
    std::string reason;
    int systemError = 0;
    if (!ReadWholeFile(path, ModelFileLimit, old, reason, systemError)) {
        return Refused(asRead, ShownSystemText(path) + " cannot be read: " + reason);
    }
    size_t written = 0;
    if (const std::string refusal = SavedText(old, ShownSystemText(path), asRead, constants, changed, text, written);
        !refusal.empty()) {
        return Refused(asRead, refusal);
    }
    std::string error;
    if (!WriteBytes(copy, copy, text, error))
        return Refused(asRead, "cannot write " + ShownSystemText(copy) + ": " + error);
    return {
        true,
        "Saved " + std::to_string(written) + (written == 1 ? " value" : " values") + " into " + ShownSystemText(copy),
        asRead,
        {}};
}
