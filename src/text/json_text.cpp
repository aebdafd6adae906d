#include "text/json_text.h"

#include <cstdint>

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

void AppendUnicodeEscape(std::string& text, uint32_t code) {
    text.append("\\u");
    for (int shift = 12; shift >= 0; shift -= 4) text.push_back(HexDigits[(code >> shift) & 0xf]);
}

// The bytes of the well-formed UTF-8 character at the start of `bytes` (1..4), or 0 when
// none begins there: no overlong forms, no surrogates, nothing above U+10FFFF.
size_t CharacterLength(std::string_view bytes) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) return 1;
    size_t length = 0;
    uint8_t low = 0x80, high = 0xbf;  // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;   // below: an overlong form
        if (lead == 0xed) high = 0x9f;  // above: a surrogate
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;   // below: an overlong form
        if (lead == 0xf4) high = 0x8f;  // above: past U+10FFFF
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    }
    return length;
}

}  // namespace

std::string JsonString(std::string_view bytes) {
    std::string text = "\"";
    while (!bytes.empty()) {
        const uint8_t byte = static_cast<uint8_t>(bytes.front());
        const size_t length = CharacterLength(bytes);
        if (length == 0) {
            AppendUnicodeEscape(text, 0xdc00 + byte);
            bytes.remove_prefix(1);
            continue;
        }
        switch (byte) {
            case '"': text.append("\\\""); break;
            case '\\': text.append("\\\\"); break;
            case '\b': text.append("\\b"); break;
            case '\f': text.append("\\f"); break;
            case '\n': text.append("\\n"); break;
            case '\r': text.append("\\r"); break;
            case '\t': text.append("\\t"); break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    AppendUnicodeEscape(text, byte);
                } else {
                    text.append(bytes.substr(0, length));
                }
        }
        bytes.remove_prefix(length);
    }
    return text + "\"";
}
