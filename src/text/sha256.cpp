#include "text/sha256.h"

#include <cstdint>

sha256_ctx StartedSha256() {
    sha256_ctx context;
    sha256_init(&context);
    return context;
}

void AddSha256Bytes(Sha256& hash, std::string_view bytes) {
    // An empty view may have no data at all, which nettle would still copy from.
    if (bytes.empty()) return;
    sha256_update(&hash.context, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
}

// Takes the hash by value: nettle's digest pads and finishes the state it is given and
// starts it afresh, and the caller's hash goes on from where it was.
std::string Sha256Hex(Sha256 hash) {
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&hash.context, sizeof digest, digest);
    constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * sizeof digest);
    for (const uint8_t byte : digest) {
        hex.push_back(Digits[byte >> 4]);
        hex.push_back(Digits[byte & 0xf]);
    }
    return hex;
}

std::string Sha256HexOf(std::string_view bytes) {
    Sha256 hash;
    AddSha256Bytes(hash, bytes);
    return Sha256Hex(hash);
}
