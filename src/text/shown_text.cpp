#include "text/shown_text.h"

#include <cstdint>

#include "text/code_page.h"

namespace {

// The length of the UTF-8 character that begins text[at], and the character; 0 for a
// byte that begins none (a stray continuation byte, a lead byte without its bytes, a
// character written too long, a surrogate, beyond U+10FFFF).
size_t Utf8CharacterAt(std::string_view text, size_t at, char32_t& character) {
    const auto lead = static_cast<uint8_t>(text[at]);
    const size_t length = lead < 0x80                    ? 1
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || at + length > text.size()) return 0;
    character = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        character = character << 6 | (next & 0x3F);
    }
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (character < Smallest[length] || (character >= 0xD800 && character <= 0xDFFF) || character > 0x10FFFF) return 0;
    return length;
}

}  // namespace

std::string ShownText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        const auto code = static_cast<uint8_t>(c);
        if (code < 32 || code == 127) {
            shown.push_back('?');
        } else {
            AppendUtf8(shown, Cp866Character(code));
        }
    }
    return shown;
}

std::string ShownSystemText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        char32_t character = 0;
        const size_t length = Utf8CharacterAt(text, at, character);
        if (length == 0 || character < 32 || (character >= 127 && character < 160)) {
            shown.push_back('?');
            at += length == 0 ? 1 : length;
        } else {
            shown.append(text.substr(at, length));
            at += length;
        }
    }
    return shown;
}

std::string QuotedProgramField(std::string_view text) {
    if (text.size() <= QuotedFieldCharacters) return std::string(text);
    return std::string(text.substr(0, QuotedFieldCharacters)) + "...";
}

std::string QuotedField(std::string_view text) {
    // Shown first, then cut: every character of the shown text is whole UTF-8, so the cut
    // counts characters, never splits one. Only a prefix is shown: more bytes than enough
    // for the characters kept (4 a character at most) show nothing that is kept.
    constexpr size_t ShownBytes = 4 * (QuotedFieldCharacters + 4);
    const std::string shown = ShownSystemText(text.substr(0, ShownBytes));
    size_t at = 0;
    size_t characters = 0;
    while (at < shown.size() && characters < QuotedFieldCharacters) {
        char32_t character = 0;
        at += Utf8CharacterAt(shown, at, character);
        ++characters;
    }
    if (at == shown.size() && text.size() <= ShownBytes) return shown;
    return shown.substr(0, at) + "...";
}
