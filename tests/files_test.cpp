// Bare file names without regard to letter case, and the text-line rules of the
// constants file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        directory = fs::temp_directory_path() / ("ethnosim-files-" + std::to_string(getpid()));
        fs::create_directories(directory);
        saved = fs::current_path();
        fs::current_path(directory);
    }
    void TearDown() override {
        fs::current_path(saved);
        fs::remove_all(directory);
    }
    static void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    fs::path directory, saved;
};

TEST_F(FilesTest, NamesMatchWithoutRegardToLetterCase) {
    Write("Sserif12.fnt", "x");
    EXPECT_EQ(FindFile("sserif12.fnt").value_or(""), "Sserif12.fnt");
    EXPECT_EQ(FindFile("SSERIF12.FNT").value_or(""), "Sserif12.fnt");
    EXPECT_FALSE(FindFile("serif12.fnt"));
    EXPECT_FALSE(FindFile(""));
}

TEST_F(FilesTest, NamesWithASlashAreNeverLookedUp) {
    fs::create_directories("sub");
    Write("sub/a.cf", "x");
    EXPECT_FALSE(FindFile("sub/a.cf"));
    EXPECT_FALSE(FindFile("../" + directory.filename().string()));
}

TEST_F(FilesTest, LookupInAnotherDirectory) {
    fs::create_directories("fonts");
    Write("fonts/Serif18.FNT", "x");
    EXPECT_EQ(FindFile("serif18.fnt", "fonts").value_or(""), "fonts/Serif18.FNT");
}

std::vector<std::string> Lines(const std::string& bytes) {
    TextFile file = TextFileFromBytes(bytes);
    std::vector<std::string> lines;
    while (!AtEndOfText(file)) lines.push_back(ReadTextLine(file));
    return lines;
}

TEST_F(FilesTest, TextLinesEndAtCrLfOrCrButNotAtLf) {
    using L = std::vector<std::string>;
    EXPECT_EQ(Lines(""), L{});
    EXPECT_EQ(Lines("a\r\nb\r\n"), (L{"a", "b"}));
    EXPECT_EQ(Lines("a\rb"), (L{"a", "b"}));
    EXPECT_EQ(Lines("a\nb\r\n"), (L{"a\nb"}));
    EXPECT_EQ(Lines("\r\n\r\nx"), (L{"", "", "x"}));
    EXPECT_EQ(Lines("a\r\r\n"), (L{"a", ""}));
    EXPECT_EQ(Lines(std::string("a\0b\r\n", 5)), (L{std::string("a\0b", 3)}));
}

// A text without a single CR has LF line ends; one CR anywhere in it keeps the rule
// above for the whole text, its first line included.
TEST_F(FilesTest, TextWithoutACrHasLfLineEnds) {
    using L = std::vector<std::string>;
    EXPECT_EQ(Lines("a\nb\n"), (L{"a", "b"}));
    EXPECT_EQ(Lines("a\n\nb"), (L{"a", "", "b"}));
    EXPECT_EQ(Lines("\n"), (L{""}));
    EXPECT_EQ(Lines("a\nb\x1a"
                    "c\r\n"),
              (L{"a", "b"}));  // a CR after the Ctrl-Z is not in the text
    EXPECT_EQ(Lines("a\nb\nc\r"), (L{"a\nb\nc"}));
    EXPECT_EQ(Lines(std::string(300, 'x') + "\ny"), (L{std::string(255, 'x'), "y"}));
}

TEST_F(FilesTest, CtrlZEndsTheFileWhereverItStands) {
    using L = std::vector<std::string>;
    EXPECT_EQ(Lines("a\r\nb\x1a"
                    "c\r\nd\r\n"),
              (L{"a", "b"}));
    EXPECT_EQ(Lines("\x1a"
                    "abc"),
              L{});
}

TEST_F(FilesTest, LinesKeepTheirFirst255Characters) {
    const std::string longLine(300, 'x');
    auto lines = Lines(longLine + "\r\nnext");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(255, 'x'));
    EXPECT_EQ(lines[1], "next");
}

// Whether a line lost characters past the 255th is told with the line, and only for it.
TEST_F(FilesTest, CutLineIsToldApart) {
    TextFile file = TextFileFromBytes(std::string(255, 'a') + "\r\n" + std::string(256, 'b') + "\r\nc\r\n" +
                                      std::string(1000, 'd'));
    EXPECT_EQ(ReadTextLine(file), std::string(255, 'a'));
    EXPECT_FALSE(file.lineCut) << "255 characters are the whole line";
    EXPECT_EQ(ReadTextLine(file), std::string(255, 'b'));
    EXPECT_TRUE(file.lineCut);
    EXPECT_EQ(ReadTextLine(file), "c");
    EXPECT_FALSE(file.lineCut);
    EXPECT_EQ(ReadTextLine(file), std::string(255, 'd'));
    EXPECT_TRUE(file.lineCut) << "the last line, without a line end";
    EXPECT_TRUE(AtEndOfText(file));
}

// A file is read a piece at a time: a line end split between two pieces, a line longer
// than a piece and a Ctrl-Z in a later piece read as they do from the whole text.
TEST_F(FilesTest, PiecesOfAFileReadAsTheWholeText) {
    const size_t piece = TextPieceBytes;
    // clang-format off
    const std::string texts[] = {
        std::string(piece - 1, 'a') + "\r\nb\r\n",                   // CR ends one piece, LF begins the next
        std::string(piece - 1, 'a') + "\rb",                          // CR alone at the end of a piece
        "x\r\n" + std::string(3 * piece, 'c') + "\r\ny",               // a line across four pieces
        std::string(piece + 10, '-') + "\r\nz\x1a" "after\r\n",      // Ctrl-Z in the second piece
        std::string(piece, 'd') + "\x1a" "after",                      // Ctrl-Z first in a piece
        std::string(piece - 1, 'e') + "\nf\n",                         // LF line ends across pieces
        "-\n" + std::string(2 * piece, 'g') + "\n\r\n",                 // the only CR in the third piece
    };
    // clang-format on
    for (const std::string& text : texts) {
        Write("New_Mod.cf", text);
        TextFile whole = TextFileFromBytes(text);
        TextFile file = OpenTextFile("New_Mod.cf");
        int lines = 0;
        while (!AtEndOfText(whole)) {
            ASSERT_FALSE(AtEndOfText(file)) << "line " << lines;
            ASSERT_EQ(ReadTextLine(file), ReadTextLine(whole)) << "line " << lines;
            ASSERT_EQ(file.lineCut, whole.lineCut) << "line " << lines;
            ++lines;
        }
        EXPECT_TRUE(AtEndOfText(file));
        EXPECT_GE(lines, 1);
        CloseTextFile(file);
    }
}

TEST_F(FilesTest, MissingTextFileIsRuntimeErrorTwo) {
    EXPECT_EXIT(OpenTextFile("New_Mod.cf"), ::testing::ExitedWithCode(2), "Runtime error 2 at open New_Mod.cf");
}

TEST_F(FilesTest, TextFileThatIsNoRegularFileIsAFailedOpen) {
    fs::create_directories("New_Mod.cf");  // exists, but cannot be read as a file
    EXPECT_EXIT(OpenTextFile("new_mod.cf"), ::testing::ExitedWithCode(5),
                "Runtime error 5 at open new_mod.cf: not a regular file");
}

// A whole file is read only when it is a regular file within its kind's limit: a FIFO is
// refused at once (a read that waited would be cut off by the alarm), and so are a device
// that never ends and a file past the limit, sparse so that it costs no disk.
TEST_F(FilesTest, WholeFileReadTakesRegularFilesWithinTheLimitOnly) {
    Write("font.fnt", std::string("\x01\x02\x03", 3));
    std::vector<uint8_t> bytes;
    std::string reason;
    int systemError = -1;
    ASSERT_TRUE(ReadWholeFile("font.fnt", {3, "a font"}, bytes, reason, systemError));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(systemError, 0);

    ASSERT_EQ(truncate("font.fnt", (16 << 20) + 1), 0);
    EXPECT_FALSE(ReadWholeFile("font.fnt", ModelFileLimit, bytes, reason, systemError));
    EXPECT_EQ(reason, "larger than the 16 MB a model may have");
    EXPECT_TRUE(bytes.empty());

    ASSERT_EQ(mkfifo("fifo.fnt", 0600), 0);
    for (const char* path : {"fifo.fnt", "/dev/zero", "."}) {
        EXPECT_EXIT(
            {
                alarm(5);
                std::vector<uint8_t> read;
                std::string why;
                int error = 0;
                std::exit(!ReadWholeFile(path, ModelFileLimit, read, why, error) && why == "not a regular file" ? 0
                                                                                                                : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << path;
    }
    EXPECT_FALSE(ReadWholeFile("missing.fnt", ModelFileLimit, bytes, reason, systemError));
    EXPECT_EQ(systemError, ENOENT);
    EXPECT_EQ(reason, std::strerror(ENOENT));
}

// The reading of a file whole, for a caller that goes on: the same lines as the open file
// gives, and the run-time error's parts where OpenTextFile would end the program.
TEST_F(FilesTest, WholeTextFileReadsTheLinesOfTheOpenFile) {
    // clang-format off
    const std::string texts[] = {
        "a: m 2\r\nb\nc\r\n",                                  // CR LF ends lines, LF alone does not
        "a\nb\n",                                               // no CR: LF ends them
        "x\r\n" + std::string(3 * TextPieceBytes, 'c') + "\r\ny",  // a line longer than a piece
        std::string(TextPieceBytes + 10, '-') + "\r\nz\x1a" "after\r\n",  // Ctrl-Z in the second piece
    };
    // clang-format on
    for (const std::string& text : texts) {
        Write("New_Mod.cf", text);
        TextFile whole;
        FileFailure failure;
        ASSERT_TRUE(ReadWholeTextFile("new_mod.CF", ".", whole, failure)) << failure.reason;
        EXPECT_EQ(whole.name, "new_mod.CF");
        TextFile file = OpenTextFile("New_Mod.cf");
        int lines = 0;
        while (!AtEndOfText(file)) {
            ASSERT_FALSE(AtEndOfText(whole)) << "line " << lines;
            ASSERT_EQ(ReadTextLine(whole), ReadTextLine(file)) << "line " << lines;
            ASSERT_EQ(whole.lineCut, file.lineCut) << "line " << lines;
            ++lines;
        }
        EXPECT_TRUE(AtEndOfText(whole));
        EXPECT_GE(lines, 2);
        CloseTextFile(file);
        CloseTextFile(whole);
    }
}

TEST_F(FilesTest, WholeTextFileThatCannotBeReadIsAFailureNotAnEnd) {
    fs::create_directories("models/New_Mod.cf");  // a folder: no regular file
    struct Case {
        const char* name;
        const char* directory;
        const char* report;  // what OpenTextFile ends the program with
    };
    const Case cases[] = {
        {"New_Mod.cf", ".", "Runtime error 2 at open New_Mod.cf: file not found"},
        {"New_Mod.cf", "nowhere", "Runtime error 2 at open nowhere/New_Mod.cf: file not found"},
        {"new_mod.cf", "models", "Runtime error 5 at open models/new_mod.cf: not a regular file"},
    };
    for (const Case& c : cases) {
        TextFile file;
        FileFailure failure;
        EXPECT_FALSE(ReadWholeTextFile(c.name, c.directory, file, failure)) << c.report;
        EXPECT_EQ(RuntimeErrorText(failure.number, failure.place, failure.reason), c.report);
        EXPECT_EXIT(OpenTextFile(c.name, c.directory), ::testing::ExitedWithCode(failure.number),
                    std::string("^") + c.report + "\n");
    }
    // Read whole, a text is held to a model's limit (a sparse file: no disk taken).
    Write("huge.cf", "m 2\r\n");
    ASSERT_EQ(truncate("huge.cf", ModelFileLimit.bytes + 1), 0);
    TextFile file;
    FileFailure failure;
    EXPECT_FALSE(ReadWholeTextFile("huge.cf", ".", file, failure));
    EXPECT_EQ(RuntimeErrorText(failure.number, failure.place, failure.reason),
              "Runtime error 100 at read huge.cf: larger than the 16 MB a model may have");
}

TEST_F(FilesTest, TextFileFoundWithoutRegardToCase) {
    Write("NEW_MOD.CF", "x: m 2\r\n");
    TextFile file = OpenTextFile("New_Mod.cf");
    EXPECT_EQ(ReadTextLine(file), "x: m 2");
    EXPECT_TRUE(AtEndOfText(file));
    CloseTextFile(file);
}

}  // namespace
