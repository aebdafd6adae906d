#include "platform/maths/big_fixed.h"

#include <bit>
#include <cassert>

#include "platform/maths/double_bits.h"

namespace {

bool BitAt(const BigFixed& a, int bit) { return (a.word[bit / 32] >> (bit % 32)) & 1; }

// The highest bit set, counted from 0 for 2^-384; -1 for zero.
int TopBit(const BigFixed& a) {
    for (int i = BigWords - 1; i >= 0; --i) {
        if (a.word[i] != 0) return 32 * i + 31 - std::countl_zero(a.word[i]);
    }
    return -1;
}

// Whether any bit below `bit` is set.
bool AnyBelow(const BigFixed& a, int bit) {
    for (int b = bit - 1; b >= 0; --b) {
        if (BitAt(a, b)) return true;
    }
    return false;
}

// 2^n exactly, for n = -1074..1023, built from its bits.
double PowerOfTwo(int n) {
    assert(n >= -1074 && n <= 1023 && "PowerOfTwo takes exponents of doubles");
    if (n >= -1022) return DoubleOfBits(static_cast<uint64_t>(n + 1023) << 52);
    return DoubleOfBits(uint64_t{1} << (n + 1074));
}

}  // namespace

BigFixed BigFromTable(const uint32_t* words) {
    BigFixed a;
    for (int i = 0; i < BigWords; ++i) a.word[BigWords - 1 - i] = words[i];
    return a;
}

BigFixed BigFromDouble(double x) {
    assert(x >= 0 && x < 4294967296.0 && "BigFromDouble takes 0 <= x < 2^32");
    BigFixed a;
    const uint64_t bits = BitsOfDouble(x);
    const int biased = static_cast<int>(bits >> 52);
    if (biased == 0) return a;  // zero or subnormal: below 2^-384
    const uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    // x = mantissa 2^(biased - 1075), so its lowest bit is bit `shift` of a.
    const int shift = biased - 1075 + BigFractionBits;
    for (int b = 0; b < 53; ++b) {
        const int at = shift + b;
        if (at >= 0 && ((mantissa >> b) & 1)) a.word[at / 32] |= uint32_t{1} << (at % 32);
    }
    return a;
}

BigFixed BigAdd(const BigFixed& a, const BigFixed& b) {
    BigFixed sum;
    uint64_t carry = 0;
    for (int i = 0; i < BigWords; ++i) {
        const uint64_t s = uint64_t{a.word[i]} + b.word[i] + carry;
        sum.word[i] = static_cast<uint32_t>(s);
        carry = s >> 32;
    }
    assert(carry == 0 && "BigAdd's sum reached 2^32");
    return sum;
}

BigFixed BigSubtract(const BigFixed& a, const BigFixed& b) {
    BigFixed difference;
    uint64_t borrow = 0;
    for (int i = 0; i < BigWords; ++i) {
        const uint64_t d = uint64_t{a.word[i]} - b.word[i] - borrow;
        difference.word[i] = static_cast<uint32_t>(d);
        borrow = (d >> 32) & 1;
    }
    assert(borrow == 0 && "BigSubtract takes a >= b");
    return difference;
}

bool BigLess(const BigFixed& a, const BigFixed& b) {
    for (int i = BigWords - 1; i >= 0; --i) {
        if (a.word[i] != b.word[i]) return a.word[i] < b.word[i];
    }
    return false;
}

bool BigIsZero(const BigFixed& a) { return TopBit(a) < 0; }

BigFixed BigMultiply(const BigFixed& a, const BigFixed& b) {
    // The whole product, word k worth 2^(32 (k - 24)); words 12..24 are kept.
    uint32_t product[2 * BigWords] = {};
    for (int i = 0; i < BigWords; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < BigWords; ++j) {
            const uint64_t t = uint64_t{a.word[i]} * b.word[j] + product[i + j] + carry;
            product[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        product[i + BigWords] = static_cast<uint32_t>(carry);
    }
    assert(product[2 * BigWords - 1] == 0 && "BigMultiply's product reached 2^32");
    BigFixed kept;
    for (int i = 0; i < BigWords; ++i) kept.word[i] = product[i + BigWords - 1];
    return kept;
}

BigFixed BigMultiplySmall(const BigFixed& a, uint32_t n) {
    BigFixed product;
    uint64_t carry = 0;
    for (int i = 0; i < BigWords; ++i) {
        const uint64_t t = uint64_t{a.word[i]} * n + carry;
        product.word[i] = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
    assert(carry == 0 && "BigMultiplySmall's product reached 2^32");
    return product;
}

BigFixed BigDivideSmall(const BigFixed& a, uint32_t n) {
    assert(n > 0 && "BigDivideSmall divides by n > 0");
    BigFixed quotient;
    uint64_t remainder = 0;
    for (int i = BigWords - 1; i >= 0; --i) {
        const uint64_t t = (remainder << 32) | a.word[i];
        quotient.word[i] = static_cast<uint32_t>(t / n);
        remainder = t % n;
    }
    return quotient;
}

double BigToDouble(const BigFixed& a, int scale) {
    const int top = TopBit(a);
    if (top < 0) return 0;
    // a 2^scale lies in [2^e, 2^(e + 1)); a double keeps `keep` bits after its leading one.
    const int e = top - BigFractionBits + scale;
    if (e > 1023) return PowerOfTwo(1023) * 2;  // above the largest double: infinity
    const int keep = e >= -1022 ? 52 : e + 1074;
    if (keep < -1) return 0;                                          // below half the smallest subnormal
    if (keep == -1) return AnyBelow(a, top) ? PowerOfTwo(-1074) : 0;  // from half of 2^-1074: a tie goes to 0
    uint64_t mantissa = 0;
    for (int b = top; b >= top - keep; --b) mantissa = (mantissa << 1) | (b >= 0 && BitAt(a, b) ? 1 : 0);
    const int half = top - keep - 1;
    if (half >= 0 && BitAt(a, half) && (AnyBelow(a, half) || (mantissa & 1))) mantissa = mantissa + 1;
    // mantissa <= 2^53 and the exponent is that of a double's lowest bit: the product is exact,
    // or infinity where the rounding carried past the largest double.
    return static_cast<double>(mantissa) * PowerOfTwo(e - keep);
}
