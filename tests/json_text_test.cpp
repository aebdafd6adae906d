// JSON strings of the manifest: escapes for quotes, backslashes and control characters,
// well-formed UTF-8 as it is, and every byte outside a well-formed character as \uDCXX,
// so that no two texts come out the same.
#include "text/json_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(JsonTextTest, EscapesWhatJsonNeedsAndKeepsEveryByte) {
    struct Case {
        std::string bytes;
        std::string json;
    };
    // clang-format off
    const Case cases[] = {
        {"", "\"\""},
        {"plain KPii[1]=0:1", "\"plain KPii[1]=0:1\""},
        {"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
        {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {std::string("a\0b", 3), "\"a\\u0000b\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001F\\u007F\""},
        // Well-formed UTF-8: 2, 3 and 4 bytes, the highest code point.
        {"\xD0\x96 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", "\"\xD0\x96 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF\""},
        // Bytes of no character: a lone continuation, a code page 866 name, overlong
        // forms, a surrogate, past U+10FFFF, a character cut short, bytes never used.
        {"\x80", "\"\\uDC80\""},
        {"\x8D\xAE\xA2\xEB\xA9", "\"\\uDC8D\\uDCAE\\uDCA2\\uDCEB\\uDCA9\""},
        {"\xC0\xAF", "\"\\uDCC0\\uDCAF\""},
        {"\xE0\x80\xAF", "\"\\uDCE0\\uDC80\\uDCAF\""},
        {"\xED\xA0\x80", "\"\\uDCED\\uDCA0\\uDC80\""},
        {"\xF4\x90\x80\x80", "\"\\uDCF4\\uDC90\\uDC80\\uDC80\""},
        {"\xE2\x82", "\"\\uDCE2\\uDC82\""},
        {"\xE2\x82" "a", "\"\\uDCE2\\uDC82a\""},
        {"\xF5\xFF", "\"\\uDCF5\\uDCFF\""},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(JsonString(c.bytes), c.json) << testing::PrintToString(c.bytes);
}

// Every single byte and every pair of bytes: no two texts give the same JSON.
TEST(JsonTextTest, NoTwoTextsComeOutTheSame) {
    std::set<std::string> seen;
    size_t texts = 0;
    for (int first = 0; first < 256; ++first) {
        for (int second = -1; second < 256; ++second) {
            std::string bytes(1, static_cast<char>(first));
            if (second >= 0) bytes.push_back(static_cast<char>(second));
            seen.insert(JsonString(bytes));
            ++texts;
        }
    }
    EXPECT_EQ(seen.size(), texts);
}

}  // namespace
