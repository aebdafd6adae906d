// The texts that messages quote: control codes never reach the terminal, and a field of
// the user's is cut to 80 characters, never inside a character.
#include <gtest/gtest.h>

#include <string>

#include "text/shown_text.h"

TEST(ShownTextTest, QuotedFieldShowsShortFieldsWholeAndCutsLongOnesAfter80Characters) {
    const std::string eighty(80, 'x');
    const std::string cyrillic80 = [] {
        std::string text;
        for (int i = 0; i < 80; ++i) text += "\xD0\x96";  // Zhe, two bytes
        return text;
    }();
    const struct {
        std::string field;
        std::string quoted;
        // clang-format off
    } cases[] = {
        {"", ""},
        {"KPii", "KPii"},
        {"a\tb\x1b[2J", "a?b?[2J"},               // control codes as "?"
        {eighty, eighty},                          // 80 characters: whole
        {eighty + "y", eighty + "..."},            // 81: cut
        {cyrillic80, cyrillic80},                  // counted in characters, not bytes
        {cyrillic80 + "\xD0\x96", cyrillic80 + "..."},
        {std::string(1 << 20, '7'), std::string(80, '7') + "..."},  // a megabyte
        {std::string(79, 'x') + "\xFF\xFE", std::string(79, 'x') + "?..."},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(QuotedField(c.field), c.quoted) << c.field.substr(0, 90);
}
