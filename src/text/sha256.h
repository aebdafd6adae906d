#pragma once
// SHA-256 (FIPS 180-4) of bytes, for the manifest of a batch run: the digest of the
// constants file and of a design file as they were read, so that a result can be tied
// to its inputs. Fed in pieces of any size; the digest is written as 64 lowercase hex
// digits, as sha256sum writes it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct Sha256 {
    uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};  // H(0)
    uint8_t block[64] = {};  // the bytes of the block being filled
    size_t filled = 0;       // of `block`
    uint64_t length = 0;     // bytes fed in all
};

void AddSha256Bytes(Sha256& hash, std::string_view bytes);  // the next bytes of the message
std::string Sha256Hex(Sha256 hash);                         // the digest of the bytes fed so far
std::string Sha256HexOf(std::string_view bytes);            // the digest of one whole message
