#pragma once
// The web build has no nettle: this stands in for the one header text/sha256.h takes
// from it, with the state of the program's own SHA-256 (text/sha256_web.cpp).
#include <cstddef>
#include <cstdint>

constexpr size_t SHA256_DIGEST_SIZE = 32;

struct sha256_ctx {
    uint32_t state[8];    // the hash values
    uint64_t count;       // the whole blocks done
    uint8_t block[64];    // the block being filled
    unsigned index;       // its bytes so far
};
