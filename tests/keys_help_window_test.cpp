// The keys' help page over pages: where its lines break into pages, and PgDn and PgUp
// turning them on the screen.
#include "commands/keys_help_window_internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Lines from a pattern: 'h' a heading, 'k' a key's line.
std::vector<KeyLine> LinesOf(const std::string& pattern) {
    std::vector<KeyLine> lines;
    for (char c : pattern) lines.push_back(c == 'h' ? KeyLine{"", "Heading"} : KeyLine{"K", "Meaning"});
    return lines;
}

TEST(KeysHelpPagesTest, SectionsStayOnOnePageWhereTheyFitAndNoPageEndsInAHeading) {
    const struct {
        const char* lines;
        size_t perPage;
        std::vector<size_t> starts;
    } cases[] = {
        {"hkkhkk", 6, {0}},            // all on one page
        {"hkkkhkkk", 6, {0, 4}},       // the second section moves on whole
        {"hkhkhk", 4, {0, 4}},         // two sections share a page, the third moves
        {"hkkkkkkk", 3, {0, 3, 6}},    // a section longer than a page goes on over the next
        {"hkkhkkkkkk", 4, {0, 3, 7}},  // a long section starts on a page of its own
        {"kkkhk", 4, {0, 3}},          // a heading that would end a page moves with its lines
        {"", 4, {0}},
    };
    for (const auto& c : cases) {
        const std::vector<KeyLine> lines = LinesOf(c.lines);
        EXPECT_EQ(KeysHelpPageStarts(lines, c.perPage), c.starts) << c.lines << " by " << c.perPage;
    }
}

TEST(KeysHelpPagesTest, PgDnAndPgUpTurnThePagesAndOtherKeysAreTheWaits) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf"));
    ProgramResult result = RunEthnosim(
        scratch.path, "--headless --keys " + Quoted("H shot:first.png PgUp shot:still.png PgDn shot:second.png "
                                                    "PgDn shot:last.png PgUp shot:back.png F10"));
    ASSERT_EQ(result.status, 0) << result.errors;
    const auto shot = [&](const std::string& name) {
        Picture picture;
        EXPECT_TRUE(picture.Read(scratch.path + "/" + name)) << name;
        return picture.rgb;
    };
    EXPECT_EQ(shot("still.png"), shot("first.png"));  // no page before the first
    EXPECT_NE(shot("second.png"), shot("first.png"));
    EXPECT_EQ(shot("last.png"), shot("second.png"));  // none after the last
    EXPECT_EQ(shot("back.png"), shot("first.png"));
}

}  // namespace
