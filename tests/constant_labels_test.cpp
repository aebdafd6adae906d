// The labels of a model file's key lines: the words before the colon of the last key line
// of each key, and no label from comments or from lines without a known key.
#include "constants/constant_labels.h"

#include <gtest/gtest.h>

#include <string>

#include "constants/constant_keys.h"
#include "test_support.h"

namespace {

std::string LabelOf(const KeyLabels& labels, const char* key) {
    const auto found = labels.find(FindConstantKey(key));
    return found == labels.end() ? "(none)" : found->second;
}

TEST(ConstantLabels, EachKeyTakesTheWordsBeforeTheColonOfItsLastKeyLine) {
    const struct {
        std::string text;
        const char* key;
        const char* label;
    } cases[] = {
        {"Passionarians:   P   0.005 0.005\r\n", "P", "Passionarians"},
        {"  M to P while rising :\tKPm 0.005", "KPm", "M to P while rising"},  // blanks trimmed
        {"First: P 1\nSecond: P 2\n", "P", "Second"},                          // the last key line wins
        {"First: P 1\r: P 2\r", "P", "(none)"},                                // and gives none
        {"- Comment: P 1\n", "P", "(none)"},
        {"\nNo key here: Q 1\nNo colon P 1\n", "P", "(none)"},
        {"Before: P 1\x1a"
         "After: P 2",
         "P", "Before"},  // the text ends at Ctrl-Z
        {"Equals: KPm=0.1\n", "KPm", "Equals"},
        {"One: P 1\r\nOther: S 2\r\n", "S", "Other"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LabelOf(LabelsOfKeyLines(c.text), c.key), c.label) << c.text;
    }
}

TEST(ConstantLabels, TheBundledModelNamesItsKeysAndAFileThatCannotBeReadNone) {
    const KeyLabels labels = LabelsOfKeyLines(SourceFile("data/New_Mod.cf"));
    EXPECT_EQ(LabelOf(labels, "KPm"), "M to P while rising");
    EXPECT_EQ(LabelOf(labels, "m"), "Ethnoses");
    ScratchDirectory scratch;
    EXPECT_TRUE(ReadKeyLabels(SplitModelPath(scratch.path + "/missing.cf")).empty());
    EXPECT_TRUE(ReadKeyLabels(SplitModelPath("/dev/zero")).empty());
}

}  // namespace
