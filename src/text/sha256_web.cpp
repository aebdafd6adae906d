// SHA-256 as FIPS 180-4 gives it, for the web build, which has no nettle: the same
// digests, one 64-byte block at a time.
#include "text/sha256.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Round t of CompressBlock adds entry t, so the order counts as much as the values.
constexpr uint32_t RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie in 1..31, since 0 would shift by 32, which is undefined; the calls here use 2..25.
constexpr uint32_t Rotated(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// One block into the hash values.
void CompressBlock(uint32_t (&state)[8], const uint8_t* block) {
    uint32_t w[64];
    for (int t = 0; t < 16; ++t) {
        // Big-endian whatever the machine: bytes 61 62 63 80 (hex) give 0x61626380. Widening to
        // uint32_t first keeps the shift by 24 out of signed int.
        w[t] = uint32_t{block[4 * t]} << 24 | uint32_t{block[4 * t + 1]} << 16 | uint32_t{block[4 * t + 2]} << 8 |
               uint32_t{block[4 * t + 3]};
    }
    for (int t = 16; t < 64; ++t) {
        const uint32_t s0 = Rotated(w[t - 15], 7) ^ Rotated(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const uint32_t s1 = Rotated(w[t - 2], 17) ^ Rotated(w[t - 2], 19) ^ (w[t - 2] >> 10);
        // Reaches back to w[t - 16], so t must ascend; the sums wrap modulo 2^32 by design.
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int t = 0; t < 64; ++t) {
        const uint32_t t1 = h + (Rotated(e, 6) ^ Rotated(e, 11) ^ Rotated(e, 25)) + ((e & f) ^ (~e & g)) +
                            RoundConstants[t] + w[t];
        const uint32_t t2 = (Rotated(a, 2) ^ Rotated(a, 13) ^ Rotated(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // Shifted from h down, so that each variable takes its neighbour's old value; t1 and t2
        // had to be computed before this.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const uint32_t worked[8] = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i) state[i] += worked[i];
}

// Between calls context.index stays below 64, and full blocks are compressed at once. With index
// 60, ten bytes go in as 4, a compression, then 6. A length of 0 touches nothing, so an empty view
// needs no data.
void AddBytes(sha256_ctx& context, const uint8_t* bytes, size_t length) {
    while (length > 0) {
        const size_t taken = std::min<size_t>(length, 64 - context.index);
        std::memcpy(context.block + context.index, bytes, taken);
        context.index += static_cast<unsigned>(taken);
        bytes += taken;
        length -= taken;
        if (context.index == 64) {
            CompressBlock(context.state, context.block);
            ++context.count;
            context.index = 0;
        }
    }
}

}  // namespace

sha256_ctx StartedSha256() {
    // Positional values: they must follow the member order of sha256_ctx.
    return {{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}, 0, {}, 0};
}

void AddSha256Bytes(Sha256& hash, std::string_view bytes) {
    AddBytes(hash.context, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Takes the hash by value: the padding finishes a copy, and the caller's hash goes on.
std::string Sha256Hex(Sha256 hash) {
    sha256_ctx& context = hash.context;
    // Taken before the padding, which moves count and index: a 3-byte message gives 24.
    const uint64_t bits = (context.count * 64 + context.index) * 8;
    const uint8_t one = 0x80, zero = 0;
    // The marker is added even when the message ends on a block boundary. Zeros then run to index
    // 56, leaving 8 bytes for the length: a 55-byte message needs none, while a 60-byte one fills
    // its block and takes 56 more in the next.
    AddBytes(context, &one, 1);
    while (context.index != 56) AddBytes(context, &zero, 1);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    // Brings index to 64, which compresses the last block; only now is the state the digest.
    AddBytes(context, length, 8);
    constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    for (const uint32_t word : context.state) {
        // Highest four bits first, always eight digits a word, so leading zeros stay.
        for (int shift = 28; shift >= 0; shift -= 4) hex.push_back(Digits[(word >> shift) & 0xf]);
    }
    return hex;
}

std::string Sha256HexOf(std::string_view bytes) {
    Sha256 hash;
    AddSha256Bytes(hash, bytes);
    return Sha256Hex(hash);
}
