#pragma once
// SHA-256 (FIPS 180-4) of bytes, for the manifest of a batch run: the digest of the
// constants file and of a design file as they were read, so that a result can be tied
// to its inputs. Fed in pieces of any size; the digest is written as 64 lowercase hex
// digits, as sha256sum writes it. The hashing is nettle's, which uses the processor's
// SHA instructions where it has them; its state is a plain value, copied with the Sha256.

#include <nettle/sha2.h>

#include <string>
#include <string_view>

sha256_ctx StartedSha256();  // nettle's state before the first byte: H(0), nothing fed

struct Sha256 {
    sha256_ctx context = StartedSha256();  // the hash values, the block being filled, the blocks done
};

void AddSha256Bytes(Sha256& hash, std::string_view bytes);  // the next bytes of the message
std::string Sha256Hex(Sha256 hash);                         // the digest of the bytes fed so far
std::string Sha256HexOf(std::string_view bytes);            // the digest of one whole message
