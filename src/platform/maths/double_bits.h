#pragma once
// A double's 64 bits and back, by copying: std::bit_cast is missing from the C++ library
// of some builds (Debian's emscripten's), memcpy is in all.

#include <cstdint>
#include <cstring>

inline uint64_t BitsOfDouble(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

inline double DoubleOfBits(uint64_t bits) {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}
