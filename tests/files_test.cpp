// Bare file names without regard to letter case, and the text-line rules of the
// constants file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"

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
    TextFile file;
    file.bytes.assign(bytes.begin(), bytes.end());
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

TEST_F(FilesTest, CtrlZEndsTheFileWhereverItStands) {
    using L = std::vector<std::string>;
    EXPECT_EQ(Lines("a\r\nb\x1a" "c\r\nd\r\n"), (L{"a", "b"}));
    EXPECT_EQ(Lines("\x1a" "abc"), L{});
}

TEST_F(FilesTest, LinesKeepTheirFirst255Characters) {
    const std::string longLine(300, 'x');
    auto lines = Lines(longLine + "\r\nnext");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(255, 'x'));
    EXPECT_EQ(lines[1], "next");
}

TEST_F(FilesTest, MissingTextFileIsRuntimeErrorTwo) {
    EXPECT_EXIT(OpenTextFile("New_Mod.cf"), ::testing::ExitedWithCode(2),
                "Runtime error 2 at open New_Mod.cf");
}

TEST_F(FilesTest, TextFileThatIsNoRegularFileIsAFailedOpen) {
    fs::create_directories("New_Mod.cf");  // exists, but cannot be read as a file
    EXPECT_EXIT(OpenTextFile("new_mod.cf"), ::testing::ExitedWithCode(5),
                "Runtime error 5 at open new_mod.cf: not a regular file");
}

TEST_F(FilesTest, TextFileFoundWithoutRegardToCase) {
    Write("NEW_MOD.CF", "x: m 2\r\n");
    TextFile file = OpenTextFile("New_Mod.cf");
    EXPECT_EQ(ReadTextLine(file), "x: m 2");
    EXPECT_TRUE(AtEndOfText(file));
}

}  // namespace
