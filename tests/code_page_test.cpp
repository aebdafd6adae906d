// Code page 866: the characters of its upper half and their UTF-8 bytes.
#include "text/code_page.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

// The pairs sample letters, shades, line pieces and signs in the order of their codes. The two
// checks after the loop are for the lower half, where a code stands for itself, the control code
// 0x1B included.
TEST(CodePageTest, UpperHalfHoldsCyrillicBoxDrawingAndSigns) {
    // clang-format off
    const std::pair<int, char32_t> cases[] = {
        {0x80, U'А'}, {0x8F, U'П'}, {0x9B, U'Ы'}, {0x9F, U'Я'}, {0xA0, U'а'}, {0xAF, U'п'},
        {0xB0, U'░'}, {0xB3, U'│'}, {0xBA, U'║'}, {0xC5, U'┼'}, {0xCD, U'═'}, {0xD9, U'┘'},
        {0xDB, U'█'}, {0xDF, U'▀'}, {0xE0, U'р'}, {0xEF, U'я'}, {0xF0, U'Ё'}, {0xF1, U'ё'},
        {0xF2, U'Є'}, {0xF5, U'ї'}, {0xF7, U'ў'}, {0xF8, U'°'}, {0xF9, U'∙'}, {0xFA, U'·'},
        {0xFB, U'√'}, {0xFC, U'№'}, {0xFD, U'¤'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    // clang-format on
    for (const auto& [code, character] : cases) {
        // The code is kept as an int because std::hex has no effect on a uint8_t, which a stream
        // prints as a character.
        EXPECT_EQ(Cp866Character(static_cast<uint8_t>(code)), character) << std::hex << code;
    }
    EXPECT_EQ(Cp866Character('A'), U'A');
    EXPECT_EQ(Cp866Character(0x1B), U'\x1B');
}

// 128 characters, each its own, none of them a control character or ASCII.
TEST(CodePageTest, UpperHalfIsOneToOneAndHoldsNoControlCharacter) {
    std::set<char32_t> characters;
    // An int counter, since a uint8_t would wrap from 0xFF to 0 and the loop would not end.
    for (int code = 0x80; code <= 0xFF; ++code) {
        const char32_t character = Cp866Character(static_cast<uint8_t>(code));
        EXPECT_GE(character, U'\u00A0') << std::hex << code;
        characters.insert(character);
    }
    // The set drops repeats, so a size of 128 means that no two codes share a character.
    EXPECT_EQ(characters.size(), 128u);
}

TEST(CodePageTest, CharactersBecomeTheirUtf8Bytes) {
    // clang-format off
    const std::pair<char32_t, std::string> cases[] = {
        {U'A', "A"}, {U'\u00A0', "\xC2\xA0"}, {U'Ы', "\xD0\xAB"}, {U'я', "\xD1\x8F"},
        {U'═', "\xE2\x95\x90"}, {U'№', "\xE2\x84\x96"},
    };
    // clang-format on
    for (const auto& [character, bytes] : cases) {
        // Starting from "x" shows that the bytes are added after what the text holds.
        std::string text = "x";
        AppendUtf8(text, character);
        EXPECT_EQ(text, "x" + bytes) << static_cast<uint32_t>(character);
    }
}

}  // namespace
