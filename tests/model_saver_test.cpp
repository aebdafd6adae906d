// Saving changed constants into the model file: the bytes of the new file (only the
// changed numbers differ, a key the file lacks is appended in its style), the reading
// of the new file, the .bak of the old one, and the files that are refused.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "constants/constant_keys.h"
#include "constants/model_reader.h"
#include "constants/model_saver.h"
#include "constants/model_saver_internal.h"
#include "model/model_data.h"
#include "platform/files/files.h"
#include "test_support.h"

namespace {

constexpr const char* FileName = "New_Mod.cf";

struct Change {
    const char* key;
    int row = 0;
    int column = 0;
    double value = 0;
};

ConstantEntry EntryOf(const Change& change) { return {FindConstantKey(change.key), change.row, change.column}; }

// The constants `bytes` give when read over the constants of program start, and the stamp.
ModelReading ReadText(const std::string& bytes) {
    TextFile file = TextFileFromBytes(bytes);
    return ReadModelText(ModelConstants{}, file, {}, [](const std::string&) {});
}

// The same from a file on disk, read one piece at a time as the program reads it.
ModelReading ReadFile(const ScratchDirectory& directory) {
    TextFile file = OpenTextFile(FileName, directory.path);
    ModelReading reading = ReadModelText(ModelConstants{}, file, {}, [](const std::string&) {});
    CloseTextFile(file);
    return reading;
}

// Every entry of every key (all 8 ethnoses) and m, bit for bit; the first that differs.
std::string FirstDifference(const ModelConstants& a, const ModelConstants& b) {
    if (a.m != b.m) return "m";
    for (const ConstantKey& key : ConstantKeyTable()) {
        const bool matrix = key.kind == ConstantKind::Matrix;
        const int rows = key.kind == ConstantKind::Scalar        ? 0
                         : key.kind == ConstantKind::EthnosCount ? -1
                                                                 : MaxEthnoses;
        for (int row = rows == 0 ? 0 : 1; row <= rows; ++row) {
            for (int column = matrix ? 1 : 0; column <= (matrix ? MaxEthnoses : 0); ++column) {
                const ConstantEntry entry{&key, row, column};
                const double x = EntryValue(a, entry), y = EntryValue(b, entry);
                if (std::signbit(x) != std::signbit(y) || !(x == y)) {
                    return std::string(key.name) + " " + std::to_string(row) + " " + std::to_string(column) + ": " +
                           std::to_string(x) + " against " + std::to_string(y);
                }
            }
        }
    }
    return "";
}

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// The file `text` read, the changes made to what it gave, and saved into it.
struct SavedFile {
    ScratchDirectory directory;
    ModelConstants shown;  // the constants with the changes
    SaveOutcome outcome;
    std::string path() const { return directory.path + "/" + FileName; }
    std::string Text() const { return directory.Read(FileName); }
};

void Save(SavedFile& saved, const std::string& text, const std::vector<Change>& changes) {
    saved.directory.Write(FileName, text);
    const ModelReading reading = ReadFile(saved.directory);
    saved.shown = reading.constants;
    std::vector<ConstantEntry> entries;
    for (const Change& change : changes) {
        entries.push_back(EntryOf(change));
        EntryValue(saved.shown, entries.back()) = change.value;
    }
    saved.outcome = SaveConstantChangesInto(saved.path(), FileName, reading.fileStamp, saved.shown, entries);
}

// Values written into the numbers that set them: the file's bytes stay but for those
// numbers, by the reading rules of the file.
struct InPlaceCase {
    const char* name;
    std::string text;
    std::vector<Change> changes;
    std::string expected;  // the file after the save
};

// clang-format off
const InPlaceCase InPlaceCases[] = {
    {"CR LF line ends", "- two ethnoses\r\nEthnoses:   m  2\r\nPass.:      P  0.005  0.005\r\n", {{"P", 2, 0, 0.25}},
     "- two ethnoses\r\nEthnoses:   m  2\r\nPass.:      P  0.005  0.25\r\n"},
    {"LF line ends only", "- two ethnoses\nEthnoses: m 2\nPass.: P 0.005 0.005\nNn: Nn 0.002\n",
     {{"P", 1, 0, -3}, {"Nn", 0, 0, 1e-7}}, "- two ethnoses\nEthnoses: m 2\nPass.: P -3 0.005\nNn: Nn 1e-07\n"},
    {"CR line ends only", "Pass.: P 1 2\rNn: Nn 4\r", {{"Nn", 0, 0, 0.1}}, "Pass.: P 1 2\rNn: Nn 0.1\r"},
    {"a key joined to its first value by =", "Impulse: KPii=0.5 1\r\n", {{"KPii", 1, 0, 2.5}},
     "Impulse: KPii=2.5 1\r\n"},
    {"blanks and tabs between the values", "Pass.:\tP\t 1 \t 2\t\r\n", {{"P", 2, 0, 0.30000000000000004}},
     "Pass.:\tP\t 1 \t 0.30000000000000004\t\r\n"},
    {"a matrix row line after a comment line",
     "Ethnoses: m 2\r\nContact: KPw 0 0.0015\r\n- the second row\r\n          0.0015 0\r\n", {{"KPw", 2, 1, 0.003}},
     "Ethnoses: m 2\r\nContact: KPw 0 0.0015\r\n- the second row\r\n          0.003 0\r\n"},
    {"a matrix of three ethnoses, row 3 column 2",
     "Ethnoses: m 3\r\nArt: KCc 1 2 3\r\n 4 5 6\r\n 7 8 9\r\n", {{"KCc", 3, 2, -0.5}, {"KCc", 1, 1, 10}},
     "Ethnoses: m 3\r\nArt: KCc 10 2 3\r\n 4 5 6\r\n 7 -0.5 9\r\n"},
    {"a key defined twice: the later line set it", "Pass.: P 1 2\r\nPass. again: P 3 4\r\nNn: Nn 1\r\n",
     {{"P", 1, 0, 7}}, "Pass.: P 1 2\r\nPass. again: P 7 4\r\nNn: Nn 1\r\n"},
    {"comments that look like key lines", "-Pass.: P 9 9\r\nPass.: P 1 2\r\n- Pass.: P 8 8\r\n",
     {{"P", 2, 0, 5}}, "-Pass.: P 9 9\r\nPass.: P 1 5\r\n- Pass.: P 8 8\r\n"},
    {"the label ends at the first colon", "P: 1: P 5 5\r\nPass.: P 1 2\r\n", {{"P", 1, 0, 6}},
     "P: 1: P 5 5\r\nPass.: P 6 2\r\n"},
    {"bytes after a Ctrl-Z are not read and stay", "Pass.: P 1 2\r\n\x1aPass.: P 8 8\r\n", {{"P", 1, 0, 3}},
     "Pass.: P 3 2\r\n\x1aPass.: P 8 8\r\n"},
    {"a line without a line end at the end of the file", "Pass.: P 1 2", {{"P", 2, 0, 1e300}}, "Pass.: P 1 1e+300"},
    {"a number the file wrote another way", "Pass.: P 1.50E+00 +2\r\n", {{"P", 1, 0, 1.25}, {"P", 2, 0, -0.0}},
     "Pass.: P 1.25 -0\r\n"},
    {"matrix rows read from the rest of a key line at the end", "Contact: KPw 1 2 3 4\r\n", {{"KPw", 2, 2, 5}},
     "Contact: KPw 1 2 3 5\r\n"},
    {"a bad number is replaced", "Pass.: P abc 2\r\n", {{"P", 1, 0, 4}}, "Pass.: P 4 2\r\n"},
};
// clang-format on

TEST(ModelSaving, ChangedNumbersAreReplacedWhereTheyWereRead) {
    for (const InPlaceCase& example : InPlaceCases) {
        SCOPED_TRACE(example.name);
        SavedFile saved;
        Save(saved, example.text, example.changes);
        ASSERT_TRUE(saved.outcome.saved) << saved.outcome.message;
        EXPECT_EQ(saved.Text(), example.expected);
        EXPECT_EQ(FirstDifference(ReadText(saved.Text()).constants, saved.shown), "");
        EXPECT_EQ(saved.directory.Read(std::string(FileName) + ".bak"), example.text);
        const std::string count = std::to_string(example.changes.size());
        const std::string message = std::string("Saved ").append(count).append(count == "1" ? " value" : " values");
        EXPECT_EQ(saved.outcome.message, message + " into New_Mod.cf (old file: New_Mod.cf.bak)");
    }
}

// Values whose key the file does not give them by: appended as key lines at the end of
// the text, in the file's own line ends, so that the later line wins.
struct AppendedCase {
    const char* name;
    std::string text;
    std::vector<Change> changes;
    const char* lineEnd;  // that the appended lines must use
};

// clang-format off
const AppendedCase AppendedCases[] = {
    {"a key the file lacks, CR LF", "Ethnoses:        m     2\r\nPass.:           P     1        2\r\n",
     {{"KPm", 2, 0, 0.01}}, "\r\n"},
    {"a key the file lacks, LF only: no CR may come in", "Ethnoses: m 2\nPass.: P 1 2\n", {{"KPm", 1, 0, 0.5}}, "\n"},
    {"a matrix the file lacks, all its rows", "Ethnoses: m 3\r\n", {{"KMt", 2, 3, 0.125}}, "\r\n"},
    {"a scalar the file lacks, after a last line without its end", "Pass.: P 1 2", {{"n0", 0, 0, 2}}, "\r\n"},
    {"a value missing from a short line", "Pass.: P 1\r\nNn: Nn 3\r\n", {{"P", 2, 0, 9}}, "\r\n"},
    {"a matrix row line missing at the end", "Contact: KPw 1 2\r\n", {{"KPw", 2, 1, 4}}, "\r\n"},
    {"a key after a matrix that the text ended in", "Contact: KPw 1 2\r\n- no row 2\r\n", {{"KPm", 1, 0, 4}}, "\r\n"},
    {"before a Ctrl-Z, bytes after it kept", "Pass.: P 1 2\r\n\x1aKPm: KPm 5 5\r\n", {{"KPm", 1, 0, 7}}, "\r\n"},
    {"a value past the 255 characters kept of a line",
     std::string("Pass.: P 1").append(250, ' ').append("2\r\n"), {{"P", 2, 0, 6}}, "\r\n"},
    {"a value that would push the next past the 255 characters",
     std::string("Pass.: P 1").append(240, ' ').append("2\r\n"), {{"P", 1, 0, 0.30000000000000004}}, "\r\n"},
    // Read with the m of program start (2): the third value of P is no value of ethnos 3.
    {"a line read before the file's own m", "Pass.: P 1 2 3\r\nEthnoses: m 3\r\n", {{"P", 3, 0, 5}}, "\r\n"},
};
// clang-format on

TEST(ModelSaving, ValuesWithoutTheirNumberInTheFileAreAppended) {
    for (const AppendedCase& example : AppendedCases) {
        SCOPED_TRACE(example.name);
        SavedFile saved;
        Save(saved, example.text, example.changes);
        ASSERT_TRUE(saved.outcome.saved) << saved.outcome.message;
        const std::string text = saved.Text();
        EXPECT_EQ(FirstDifference(ReadText(text).constants, saved.shown), "");
        EXPECT_EQ(saved.directory.Read(std::string(FileName) + ".bak"), example.text);
        // The old text stays up to its end (a Ctrl-Z), then the lines appended, then what followed.
        const size_t textEnd = std::min(example.text.find('\x1a'), example.text.size());
        const std::string after = example.text.substr(textEnd);
        ASSERT_GT(text.size(), example.text.size());
        EXPECT_EQ(text.substr(0, textEnd), example.text.substr(0, textEnd));
        EXPECT_EQ(text.substr(text.size() - after.size()), after);
        std::string appended = text.substr(textEnd, text.size() - after.size() - textEnd);
        const std::string lineEnd = example.lineEnd;
        if (appended.compare(0, lineEnd.size(), lineEnd) == 0) appended.erase(0, lineEnd.size());  // the open last line
        ASSERT_GE(appended.size(), lineEnd.size());
        EXPECT_EQ(appended.substr(appended.size() - lineEnd.size()), lineEnd);
        size_t lineEnds = 0;
        for (size_t at = appended.find(lineEnd); at != std::string::npos; at = appended.find(lineEnd, at + 1))
            ++lineEnds;
        size_t breaks = 0;
        for (char c : appended) breaks += c == '\n' || c == '\r';
        EXPECT_EQ(breaks, lineEnds * lineEnd.size()) << "a line end not of the file's kind in\n" << appended;
        // Nothing appended is longer than the reader keeps of a line.
        for (size_t start = 0, end = 0; start < appended.size(); start = end + lineEnd.size()) {
            end = appended.find(lineEnd, start);
            EXPECT_LE(end - start, static_cast<size_t>(MaxTextLineLength));
        }
    }
}

TEST(ModelSaving, TheAppendedLinesLineUpWithTheKeyLinesAbove) {
    SavedFile saved;
    const std::string text = "Ethnoses:        m     2\r\nPass.:           P     1        2\r\n";
    Save(saved, text, {{"KPm", 2, 0, 0.01}});
    ASSERT_TRUE(saved.outcome.saved) << saved.outcome.message;
    const std::string written = saved.Text().substr(text.size());
    const size_t line = written.find("KPm:");
    ASSERT_NE(line, std::string::npos) << written;
    EXPECT_EQ(written.substr(line), "KPm:             KPm   0        0.01\r\n");
    EXPECT_EQ(written[0], '-') << "the appended lines begin with a comment that says where they come from";
}

// The saved file can be saved into again with the stamp the save returns; the stamp is
// that of the file as the program reads it, piece by piece (a file of several pieces,
// with bytes after a Ctrl-Z).
TEST(ModelSaving, TheStampOfTheSaveIsThatOfTheNewFile) {
    std::string text = "Pass.: P 1 2\r\n";
    for (int k = 0; k < 4000; ++k) text += "- a comment line to make the file longer than one piece of the reading\r\n";
    text.append("\x1a").append(70000, 'z');
    ASSERT_GT(text.size(), 2 * TextPieceBytes);
    SavedFile saved;
    Save(saved, text, {{"P", 1, 0, 5}});
    ASSERT_TRUE(saved.outcome.saved) << saved.outcome.message;
    const ModelReading again = ReadFile(saved.directory);
    EXPECT_EQ(again.fileStamp.size, saved.outcome.fileStamp.size);
    EXPECT_EQ(again.fileStamp.digest, saved.outcome.fileStamp.digest);
    EXPECT_EQ(again.fileStamp.size, saved.Text().size());

    ModelConstants shown = saved.shown;
    const ConstantEntry p2 = EntryOf({"P", 2, 0, 0});
    EntryValue(shown, p2) = 6;
    const SaveOutcome second = SaveConstantChangesInto(saved.path(), FileName, saved.outcome.fileStamp, shown, {p2});
    ASSERT_TRUE(second.saved) << second.message;
    EXPECT_EQ(saved.Text().substr(0, 14), "Pass.: P 5 6\r\n");
    EXPECT_EQ(saved.Text().size(), text.size());
    // The stamp of the first reading no longer describes the file.
    const ModelReading first = ReadText(text);
    const SaveOutcome stale = SaveConstantChangesInto(saved.path(), FileName, first.fileStamp, shown, {p2});
    EXPECT_FALSE(stale.saved);
}

TEST(ModelSaving, ValuesTheFileAlreadyHoldsAreNotWritten) {
    SavedFile saved;
    Save(saved, "Pass.: P 1.0 2\r\n", {{"P", 1, 0, 1}});
    EXPECT_TRUE(saved.outcome.saved) << saved.outcome.message;
    EXPECT_EQ(saved.Text(), "Pass.: P 1.0 2\r\n");
    EXPECT_FALSE(Exists(saved.path() + ".bak"));
}

TEST(ModelSaving, AnOldBackupIsReplaced) {
    SavedFile saved;
    saved.directory.Write(std::string(FileName) + ".bak", "an older file");
    Save(saved, "Pass.: P 1 2\r\n", {{"P", 1, 0, 3}});
    ASSERT_TRUE(saved.outcome.saved) << saved.outcome.message;
    EXPECT_EQ(saved.directory.Read(std::string(FileName) + ".bak"), "Pass.: P 1 2\r\n");
}

// A file changed on disk since it was read, in any byte (after a Ctrl-Z too) or in its
// size, is not written, nor is its .bak.
TEST(ModelSaving, AFileChangedSinceItWasReadIsRefused) {
    const std::string text = "Pass.: P 1 2\r\n\x1a tail";
    const std::string changedTexts[] = {"Pass.: P 1 3\r\n\x1a tail", "Pass.: P 1 2\r\n\x1a tall",
                                        "Pass.: P 1 2\r\n\x1a tail\r\n", ""};
    for (const std::string& changed : changedTexts) {
        SCOPED_TRACE(changed);
        ScratchDirectory directory;
        directory.Write(FileName, text);
        const ModelReading reading = ReadFile(directory);
        directory.Write(FileName, changed);
        ModelConstants shown = reading.constants;
        const ConstantEntry p1 = EntryOf({"P", 1, 0, 0});
        EntryValue(shown, p1) = 9;
        const std::string path = directory.path + "/" + FileName;
        const SaveOutcome outcome = SaveConstantChangesInto(path, FileName, reading.fileStamp, shown, {p1});
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(outcome.message, "Not saved: New_Mod.cf has changed since it was read (F9 reads it again)");
        EXPECT_EQ(directory.Read(FileName), changed);
        EXPECT_FALSE(Exists(path + ".bak"));
        EXPECT_EQ(outcome.fileStamp.digest, reading.fileStamp.digest);
    }
}

TEST(ModelSaving, AFileThatCannotBeReadIsRefused) {
    const ModelReading reading = ReadText("Pass.: P 1 2\r\n");
    ModelConstants shown = reading.constants;
    const ConstantEntry p1 = EntryOf({"P", 1, 0, 0});
    EntryValue(shown, p1) = 9;
    {
        ScratchDirectory directory;
        const std::string path = directory.path + "/" + FileName;
        const SaveOutcome outcome = SaveConstantChangesInto(path, FileName, reading.fileStamp, shown, {p1});
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(outcome.message.rfind("Not saved: New_Mod.cf cannot be read: ", 0), 0u) << outcome.message;
        EXPECT_FALSE(Exists(path));
        EXPECT_FALSE(Exists(path + ".bak"));
    }
    {
        ScratchDirectory directory;
        const std::string path = directory.path + "/" + FileName;
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        const SaveOutcome outcome = SaveConstantChangesInto(path, FileName, reading.fileStamp, shown, {p1});
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(outcome.message.rfind("Not saved: New_Mod.cf cannot be read: ", 0), 0u) << outcome.message;
        EXPECT_FALSE(Exists(path + ".bak"));
    }
}

// A model file that was replaced, after it was read, by what is no regular file (a link
// to an endless device, a FIFO that no one writes) is refused at once, unread: reading it
// would never end or never begin. Nothing is written, and what stands there is left.
TEST(ModelSaving, AModelFileReplacedByADeviceOrAFifoIsRefusedAtOnce) {
    const struct {
        const char* name;
        bool fifo;  // else a link to /dev/zero
    } cases[] = {{"a link to /dev/zero", false}, {"a FIFO without a writer", true}};
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        ScratchDirectory directory;
        directory.Write(FileName, "Pass.: P 1 2\r\n");
        const ModelReading reading = ReadFile(directory);
        ModelConstants shown = reading.constants;
        const ConstantEntry p1 = EntryOf({"P", 1, 0, 0});
        EntryValue(shown, p1) = 9;
        const std::string path = directory.path + "/" + FileName;
        ASSERT_EQ(std::remove(path.c_str()), 0);
        ASSERT_EQ(example.fifo ? mkfifo(path.c_str(), 0600) : symlink("/dev/zero", path.c_str()), 0);
        const SaveOutcome outcome = SaveConstantChangesInto(path, FileName, reading.fileStamp, shown, {p1});
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(outcome.message, "Not saved: New_Mod.cf cannot be read: not a regular file");
        struct stat info {};
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(example.fifo ? S_ISFIFO(info.st_mode) : S_ISLNK(info.st_mode));
        EXPECT_FALSE(Exists(path + ".bak"));
    }
}

// A model file that no one may write (read-only; root could write it, but its write bits
// are off) is refused before anything is written, its .bak too; a writable one, however
// private, is saved and both the new file and its .bak keep its mode, group and (when
// root saves) owner, whatever an older .bak had.
TEST(ModelSaving, AModelKeepsItsProtection) {
    const bool root = geteuid() == 0;
    const struct {
        const char* name;
        mode_t mode;
        bool saved;
    } cases[] = {
        {"read-only", 0444, false},
        {"read-only to its owner alone", 0400, false},
        {"private", 0600, true},
        {"for its group", 0640, true},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        ScratchDirectory directory;
        const std::string text = "Pass.: P 1 2\r\n";
        directory.Write(FileName, text);
        directory.Write(std::string(FileName) + ".bak", "an older file, open to all");
        const std::string path = directory.path + "/" + FileName;
        ASSERT_EQ(chmod(path.c_str(), example.mode), 0);
        ASSERT_EQ(chmod((path + ".bak").c_str(), 0644), 0);
        if (root) {
            ASSERT_EQ(chown(path.c_str(), 12345, 23456), 0);
        }
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        const ModelReading reading = ReadFile(directory);
        ModelConstants shown = reading.constants;
        const ConstantEntry p1 = EntryOf({"P", 1, 0, 0});
        EntryValue(shown, p1) = 9;
        const SaveOutcome outcome = SaveConstantChangesInto(path, FileName, reading.fileStamp, shown, {p1});
        EXPECT_EQ(outcome.saved, example.saved) << outcome.message;
        if (!example.saved) {
            EXPECT_EQ(outcome.message, "Not saved: New_Mod.cf is read-only");
            EXPECT_EQ(directory.Read(FileName), text);
            EXPECT_EQ(directory.Read(std::string(FileName) + ".bak"), "an older file, open to all");
            continue;
        }
        EXPECT_EQ(directory.Read(FileName), "Pass.: P 9 2\r\n");
        EXPECT_EQ(directory.Read(std::string(FileName) + ".bak"), text);
        for (const std::string& written : {path, path + ".bak"}) {
            SCOPED_TRACE(written);
            struct stat after {};
            ASSERT_EQ(stat(written.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode & 07777, example.mode);
            EXPECT_EQ(after.st_gid, before.st_gid);
            EXPECT_EQ(after.st_uid, before.st_uid);
        }
    }
}

// What no file can hold, and a model that was read from no file, is not saved: the file
// stays as it was.
TEST(ModelSaving, ValuesTheFileCannotHoldAreRefused) {
    const std::string text = "Ethnoses: m 2\r\nPass.: P 1 2\r\n";
    const struct {
        const char* name;
        Change change;
    } cases[] = {
        {"infinity", {"P", 1, 0, std::numeric_limits<double>::infinity()}},
        {"not a number", {"P", 2, 0, std::numeric_limits<double>::quiet_NaN()}},
        {"an ethnos past m", {"P", 3, 0, 1}},
        {"a matrix column past m", {"KPw", 1, 3, 1}},
        {"the ethnos count", {"m", 0, 0, 0}},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        ScratchDirectory directory;
        directory.Write(FileName, text);
        const ModelReading reading = ReadFile(directory);
        ModelConstants shown = reading.constants;
        const ConstantEntry entry = EntryOf(example.change);
        if (entry.key->kind != ConstantKind::EthnosCount) EntryValue(shown, entry) = example.change.value;
        const std::string path = directory.path + "/" + FileName;
        const SaveOutcome outcome = SaveConstantChangesInto(path, FileName, reading.fileStamp, shown, {entry});
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(outcome.message.rfind("Not saved: ", 0), 0u) << outcome.message;
        EXPECT_EQ(directory.Read(FileName), text);
        EXPECT_FALSE(Exists(path + ".bak"));
    }
    ScratchDirectory directory;
    directory.Write(FileName, text);
    const SaveOutcome outcome = SaveConstantChangesInto(directory.path + "/" + FileName, FileName, ModelFileStamp{},
                                                        ModelConstants{}, {EntryOf({"P", 1, 0, 0})});
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(directory.Read(FileName), text);
}

// Every value of the bundled model, changed into one that takes the longest text a
// double needs, reads back exactly; nothing else of the file changes but its numbers.
TEST(ModelSaving, EveryValueOfTheBundledModelReadsBackExactly) {
    const std::string text = SourceFile("data/New_Mod.cf");
    const ModelReading reading = ReadText(text);
    const int m = EthnosInUse(reading.constants);
    std::vector<Change> changes;
    double value = 0.1;
    for (const ConstantKey& key : ConstantKeyTable()) {
        const int rows = key.kind == ConstantKind::Scalar ? 0 : m;
        const int columns = key.kind == ConstantKind::Matrix ? m : 0;
        if (key.kind == ConstantKind::EthnosCount) continue;
        for (int row = rows == 0 ? 0 : 1; row <= rows; ++row) {
            for (int column = columns == 0 ? 0 : 1; column <= columns; ++column) {
                value = value * 3.7 + 1e-17;
                changes.push_back({key.name, row, column, value / 1e6});
            }
        }
    }
    SavedFile saved;
    Save(saved, text, changes);
    ASSERT_TRUE(saved.outcome.saved) << saved.outcome.message;
    const std::string written = saved.Text();
    EXPECT_EQ(FirstDifference(ReadText(written).constants, saved.shown), "");
    // Outside the numbers, the same bytes: the text with every number taken out.
    const auto withoutNumbers = [](const std::string& bytes) {
        std::string kept;
        for (char c : bytes) {
            if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == '-' || c == '+' || c == ' '))
                kept.push_back(c);
        }
        return kept;
    };
    EXPECT_EQ(withoutNumbers(written), withoutNumbers(text));
}

// Files of every shape the reading takes, made at random: line ends of the three kinds,
// labels, blanks and tabs, "=" after a key, numbers written in every form, comment lines
// between a matrix's rows, keys given twice. Changed values of keys the file sets go into
// their numbers and nothing else changes; those of other keys are appended; both read
// back exactly.
TEST(ModelSaving, FilesOfEveryShapeReadBackAsSaved) {
    std::mt19937 random(20261224);
    const auto pick = [&random](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
    };
    const auto chance = [&random](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    const std::vector<std::string> blanks = {" ", "  ", "\t", " \t ", "        "};
    const std::vector<std::string> numbers = {"0", "1", "-2", "+3", "0.005", "-.5", "3.", "2e-3", "1.5E+2", "12345678"};
    const std::vector<std::string> labels = {"Label", "A long label of words", "", "x"};
    const auto withoutNumbers = [](const std::string& bytes) {
        std::string kept;
        for (char c : bytes) {
            if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'))
                kept.push_back(c);
        }
        return kept;
    };
    std::vector<const ConstantKey*> keys;
    for (const ConstantKey& key : ConstantKeyTable()) {
        if (key.kind != ConstantKind::EthnosCount) keys.push_back(&key);
    }
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const std::string lineEnd = pick({"\r\n", "\n", "\r"});
        const int m = std::uniform_int_distribution<int>(1, 4)(random);
        std::string text = "Ethnoses:" + pick(blanks) + "m" + pick(blanks) + std::to_string(m) + lineEnd;
        std::vector<const ConstantKey*> given;
        for (const ConstantKey* key : keys) {
            if (!chance(30)) continue;
            given.push_back(key);
            for (int time = chance(20) ? 2 : 1; time > 0; --time) {
                if (chance(30)) text += "- a comment: " + std::string(key->name) + " 1 2" + lineEnd;
                text += pick(labels) + ":" + pick(blanks) + key->name + (chance(20) ? "=" : pick(blanks));
                const int rows = key->kind == ConstantKind::Matrix ? m : 1;
                const int values = key->kind == ConstantKind::Scalar ? 1 : m;
                for (int row = 1; row <= rows; ++row) {
                    if (row > 1) {
                        if (chance(30)) text += "-" + lineEnd;
                        text += pick(blanks);
                    }
                    for (int k = 1; k <= values; ++k) text += (k > 1 ? pick(blanks) : "") + pick(numbers);
                    if (chance(30)) text += pick(blanks);
                    text += lineEnd;
                }
            }
        }
        std::vector<Change> changes;
        bool appends = false;
        for (int k = std::uniform_int_distribution<int>(1, 4)(random); k > 0; --k) {
            const bool absent = given.empty() || chance(20);
            const ConstantKey* key = absent ? keys[std::uniform_int_distribution<size_t>(0, keys.size() - 1)(random)]
                                            : given[std::uniform_int_distribution<size_t>(0, given.size() - 1)(random)];
            appends = appends || std::find(given.begin(), given.end(), key) == given.end();
            const int row = key->kind == ConstantKind::Scalar ? 0 : std::uniform_int_distribution<int>(1, m)(random);
            const int column = key->kind == ConstantKind::Matrix ? std::uniform_int_distribution<int>(1, m)(random) : 0;
            const double value = std::uniform_real_distribution<double>(-1, 1)(random) *
                                 std::pow(10.0, std::uniform_int_distribution<int>(-12, 12)(random));
            changes.push_back({key->name, row, column, value});
        }
        SavedFile saved;
        Save(saved, text, changes);
        ASSERT_TRUE(saved.outcome.saved) << saved.outcome.message << "\n" << text;
        const std::string written = saved.Text();
        ASSERT_EQ(FirstDifference(ReadText(written).constants, saved.shown), "") << text << "\n" << written;
        EXPECT_EQ(saved.directory.Read(std::string(FileName) + ".bak"), text);
        // Outside the numbers, the old bytes; then, only where a key was not given, the lines appended.
        const std::string before = withoutNumbers(text), after = withoutNumbers(written);
        if (!appends) {
            EXPECT_EQ(after, before) << text << "\n" << written;
        } else {
            EXPECT_EQ(after.compare(0, before.size(), before), 0) << text << "\n" << written;
            EXPECT_GT(after.size(), before.size());
        }
    }
}

}  // namespace

// ./run starts on the bundled model where the folder has none: S must not change the
// program's own data, whichever way its file is named.
TEST(ModelSaving, TheBundledModelsAreNeverSavedOver) {
    ScratchDirectory scratch;
    const std::string bundled = BundledDataDirectory() + "/New_Mod.cf";
    ASSERT_EQ(symlink(bundled.c_str(), (scratch.path + "/linked.cf").c_str()), 0);
    EXPECT_TRUE(IsBundledData(bundled));
    EXPECT_TRUE(IsBundledData(BundledDataDirectory() + "/examples/four-ethnoses/New_Mod.cf"));
    EXPECT_TRUE(IsBundledData(scratch.path + "/linked.cf"));
    scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf"));
    EXPECT_FALSE(IsBundledData(scratch.path + "/New_Mod.cf"));
    EXPECT_FALSE(IsBundledData(scratch.path + "/missing.cf"));

    // The program on the bundled model: S answers in the window and writes nothing.
    const std::string before = SourceFile("data/New_Mod.cf");
    const ProgramResult result = RunEthnosim(scratch.path, "--model " + Quoted(bundled) + " --headless --keys " +
                                                               Quoted("F2 F11 Down Right S shot:saved.png Esc F10"));
    const std::string after = SourceFile("data/New_Mod.cf");
    if (after != before) {  // put the program's data back before the test fails
        std::ofstream(bundled, std::ios::binary) << before;
        std::remove((bundled + ".bak").c_str());
    }
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(after, before);
    struct stat status {};
    EXPECT_NE(stat((bundled + ".bak").c_str(), &status), 0);
}

// What bears a name in a folder.
enum class Occupant { None, File, Link, Fifo };

// S on the bundled model writes the model with its change as a new New_Mod.cf of the
// folder, the bytes a copy of the save makes; whatever bears that name there already, in
// any letter case, is kept and nothing is written.
TEST(ModelSaving, TheBundledModelIsSavedAsANewFileOfTheFolderOnly) {
    const std::string bundled = BundledDataDirectory() + "/New_Mod.cf";
    const std::string before = SourceFile("data/New_Mod.cf");
    const ModelReading reading = ReadText(before);
    ModelConstants changed = reading.constants;
    changed.KPm[1] = 0.0123;
    const std::vector<ConstantEntry> entries{{FindConstantKey("KPm"), 1, 0}};
    const struct {
        const char* name;  // what the folder holds before S; empty: nothing
        Occupant kind;
    } cases[] = {
        {"", Occupant::None},           {"New_Mod.cf", Occupant::File},
        {"new_mod.CF", Occupant::File}, {"New_Mod.cf", Occupant::Link},  // leading nowhere
        {"New_Mod.cf", Occupant::Fifo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        const std::string there = scratch.path + "/" + c.name;
        switch (c.kind) {
            case Occupant::None: break;
            case Occupant::File: scratch.Write(c.name, "- mine"); break;
            case Occupant::Link: ASSERT_EQ(symlink("missing.cf", there.c_str()), 0); break;
            case Occupant::Fifo: ASSERT_EQ(mkfifo(there.c_str(), 0600), 0); break;
        }
        const SaveOutcome outcome = SaveBundledModelInto(bundled, scratch.path, reading.fileStamp, changed, entries);
        EXPECT_EQ(SourceFile("data/New_Mod.cf"), before);
        if (c.kind != Occupant::None) {
            EXPECT_FALSE(outcome.saved) << outcome.message;
            EXPECT_FALSE(outcome.newModelFile.has_value());
            EXPECT_NE(outcome.message.find(std::string(c.name) + " is here already"), std::string::npos)
                << outcome.message;
            if (c.kind == Occupant::File) {
                EXPECT_EQ(scratch.Read(c.name), "- mine");
            }
            EXPECT_FALSE(Exists(scratch.path + "/New_Mod-2.cf"));
            continue;
        }
        ASSERT_TRUE(outcome.saved) << outcome.message;
        EXPECT_EQ(outcome.message,
                  "Saved the bundled model with 1 change as New_Mod.cf here; S saves into it from now on");
        ASSERT_TRUE(outcome.newModelFile.has_value());
        EXPECT_EQ(outcome.newModelFile->folder, scratch.path);
        EXPECT_EQ(outcome.newModelFile->name, "New_Mod.cf");
        const SaveOutcome copy = SaveConstantChangesCopy(SplitModelPath(bundled), reading.fileStamp, changed, entries,
                                                         scratch.path + "/copy");
        ASSERT_TRUE(copy.saved) << copy.message;
        const std::string written = scratch.Read("New_Mod.cf");
        EXPECT_EQ(written, scratch.Read("copy"));
        EXPECT_EQ(ReadText(written).constants.KPm[1], 0.0123);
        // The stamp is the new file's: a save into it afterwards finds it unchanged.
        changed.KPm[2] = 0.0456;
        const SaveOutcome next = SaveConstantChanges(*outcome.newModelFile, outcome.fileStamp, changed,
                                                     {{FindConstantKey("KPm"), 2, 0}});
        EXPECT_TRUE(next.saved) << next.message;
        EXPECT_EQ(scratch.Read("New_Mod.cf.bak"), written);
        EXPECT_EQ(ReadText(scratch.Read("New_Mod.cf")).constants.KPm[2], 0.0456);
    }
}

// The program on the bundled model in a folder without a model: S saves the change as
// New_Mod.cf here, and the next S saves into that file, as into any model's file.
TEST(ModelSaving, SOnTheBundledModelMakesTheFoldersModelFileAndSavesIntoItNext) {
    ScratchDirectory scratch;
    const std::string bundled = BundledDataDirectory() + "/New_Mod.cf";
    const std::string before = SourceFile("data/New_Mod.cf");
    const ProgramResult result = RunEthnosim(scratch.path, "--model " + Quoted(bundled) + " --headless --keys " +
                                                               Quoted("F2 F11 Down Right S Right S Esc F10"));
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(SourceFile("data/New_Mod.cf"), before);
    const double kpm = ReadText(before).constants.KPm[1];
    EXPECT_EQ(ReadText(scratch.Read("New_Mod.cf.bak")).constants.KPm[1], kpm * 1.1);
    EXPECT_EQ(ReadText(scratch.Read("New_Mod.cf")).constants.KPm[1], kpm * 1.1 * 1.1);
}
