// SHA-256 of the manifest: the standard test vectors, and digests that do not depend on
// how the message is cut into pieces, across the lengths where the padding changes.
#include "text/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "test_support.h"

namespace {

TEST(Sha256Test, StandardTestVectors) {
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Sha256HexOf(c.message), c.digest) << c.message.size() << " bytes";
}

// Lengths about the block's end (55 bytes fit the padding in one block, 56 do not) and
// pieces of every size give the digest of the whole, as sha256sum makes it.
TEST(Sha256Test, AnyPiecesGiveTheDigestOfTheWhole) {
    ScratchDirectory scratch;
    for (const size_t length : {1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
        std::string message;
        for (size_t i = 0; i < length; ++i) message.push_back(static_cast<char>((i * 131 + 7) & 0xff));
        scratch.Write("message", message);
        const std::string command = "sha256sum " + Quoted(scratch.path + "/message");
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char line[65] = {};
        ASSERT_EQ(std::fread(line, 1, 64, pipe), 64u);
        pclose(pipe);
        const std::string expected(line, 64);
        EXPECT_EQ(Sha256HexOf(message), expected) << length << " bytes";
        for (const size_t piece : {1u, 3u, 63u, 64u, 65u}) {
            Sha256 hash;
            for (size_t at = 0; at < message.size(); at += piece) AddSha256Bytes(hash, message.substr(at, piece));
            EXPECT_EQ(Sha256Hex(hash), expected) << length << " bytes in pieces of " << piece;
        }
    }
}

}  // namespace
