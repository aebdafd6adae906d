#!/usr/bin/env python3
"""Prints maths_tables.cpp: the constants of the program's own exp and sin.

Every digit is computed here with Python's integers and fractions alone: pi by Machin's
formula, ln 2 by its series sum 1/(k 2^k), 2^(j/128) by Newton's method on integers, so
the tables can be checked and made again without any maths library:

    python3 src/platform/maths/make_tables.py > src/platform/maths/maths_tables.cpp
    tools/check-format --fix    # lays the tables out as the rest of the code
"""
import math
from fractions import Fraction

BITS = 1700  # working precision of every constant, in bits after the point


def arctan_inverse(n, bits):
    """arctan(1/n) * 2^bits, truncated, n > 1."""
    one = 1 << (bits + 16)
    term = one // n
    total, k, sign = 0, 1, 1
    while term:
        total += sign * (term // k)
        term //= n * n
        k += 2
        sign = -sign
    return total >> 16


def pi_scaled(bits):
    return 16 * arctan_inverse(5, bits + 8) - 4 * arctan_inverse(239, bits + 8) >> 8


def ln2_scaled(bits):
    # ln 2 = sum over k >= 1 of 1 / (k 2^k)
    wide = bits + 16
    total, k = 0, 1
    while (1 << wide) >> k:
        total += ((1 << wide) >> k) // k
        k += 1
    return total >> 16


def root_scaled(j, bits):
    """2^(j/128) * 2^bits, truncated: the integer 128th root of 2^(j + 128 bits)."""
    target = 1 << (j + 128 * bits)
    x = 1 << bits
    x = x + x * j // 128  # start above the root (2^(j/128) <= 1 + j/128)
    while True:
        y = (127 * x + target // x ** 127) // 128
        if y >= x:
            break
        x = y
    while (x + 1) ** 128 <= target:
        x += 1
    while x ** 128 > target:
        x -= 1
    return x


def nearest_double(q):
    """The double nearest to the fraction q (float() of a Fraction rounds correctly)."""
    return float(q)


def double_double(q):
    hi = nearest_double(q)
    lo = nearest_double(q - Fraction(hi))
    return hi, lo


def split_bits(q, parts, bits_each):
    """q as parts of at most bits_each significant bits each, the last a whole double."""
    out = []
    rest = q
    for i in range(parts - 1):
        hi = nearest_double(rest)
        exp = math.frexp(hi)[1]  # keep the top bits_each bits of the double
        scale = Fraction(2) ** (bits_each - exp)
        top = Fraction(int(rest * scale)) / scale
        out.append(float(top))
        rest -= Fraction(float(top))
    out.append(nearest_double(rest))
    return out


def limbs(value_scaled, bits, count):
    """The first count 32-bit words of a number given as value * 2^bits, the first word its integer part."""
    words = []
    for i in range(count):
        shift = bits - 32 * i
        word = (value_scaled >> shift) if shift >= 0 else (value_scaled << -shift)
        words.append(word & 0xFFFFFFFF)
    return words


def hexd(x):
    return x.hex()


def main():
    pi = pi_scaled(BITS)
    ln2 = ln2_scaled(BITS)
    pi_q = Fraction(pi, 1 << BITS)
    ln2_q = Fraction(ln2, 1 << BITS)
    out = []
    w = out.append
    w("// The constants of the own exp and sin, made by make_tables.py beside this file")
    w("// (Python's integers: Machin's formula for pi, the series of ln 2, Newton's method for")
    w("// the roots of 2). Do not edit by hand: run the script again.")
    w("")
    w('#include "platform/maths/maths_tables.h"')
    w("")
    w("// 2^(j/128) for j = 0..127, as its nearest number of 27 bits (whose products with numbers")
    w("// of 26 bits are exact) and the nearest double to what is left.")
    w("const DoubleDouble ExpTable[ExpTableSize] = {")
    for j in range(128):
        q = Fraction(root_scaled(j, 200), 1 << 200)
        hi = float(Fraction(round(q * 2**26), 2**26))  # 1 <= q < 2: 27 bits
        lo = nearest_double(q - Fraction(hi))
        w(f"    {{{hexd(hi)}, {hexd(lo)}}},")
    w("};")
    w("")
    l1, l2, l3 = split_bits(ln2_q / 128, 3, 35)
    w("// ln 2 / 128 in three parts, the first two of 35 bits, so n times each is exact for |n| < 2^18.")
    w(f"const double Ln2By128Parts[3] = {{{hexd(l1)}, {hexd(l2)}, {hexd(l3)}}};")
    w(f"const double InverseLn2By128 = {hexd(nearest_double(128 / ln2_q))};  // 128 / ln 2")
    p = split_bits(pi_q / 2, 4, 33)
    w("// pi / 2 in four parts, the first three of 33 bits, so k times each is exact for |k| < 2^20.")
    w(f"const double HalfPiParts[4] = {{{', '.join(hexd(v) for v in p)}}};")
    w(f"const double TwoOverPi = {hexd(nearest_double(2 / pi_q))};  // 2 / pi")
    w("")
    w("// 1 / n! for n = 0..23, the nearest double and the nearest double to what is left.")
    w("const DoubleDouble InverseFactorials[InverseFactorialCount] = {")
    factorial = 1
    for n in range(24):
        if n:
            factorial *= n
        hi, lo = double_double(Fraction(1, factorial))
        w(f"    {{{hexd(hi)}, {hexd(lo)}}},")
    w("};")
    w("")
    w("// The 32-bit words of ln 2 and pi / 2 in the big numbers' fixed point: the first word is the")
    w("// integer part, each next one the following 32 bits after the point.")
    for name, val in (("BigLn2", ln2), ("BigHalfPi", pi >> 1)):
        words = limbs(val, BITS, 13)
        w(f"const uint32_t {name}[BigTableWords] = {{")
        for i in range(0, len(words), 6):
            w("    " + " ".join(f"0x{x:08x}," for x in words[i:i + 6]))
        w("};")
    # 2/pi = sum b_j 2^-j for j >= 1: its first TwoOverPiWords * 32 bits after the point.
    two_over_pi = ((1 << (2 * BITS + 1)) // pi)  # 2/pi * 2^BITS
    words = limbs(two_over_pi, BITS, 49)[1:]
    w("")
    w("// The bits of 2 / pi after the point, 32 a word, the first word's top bit worth 2^-1.")
    w("const uint32_t TwoOverPiBits[TwoOverPiWords] = {")
    for i in range(0, len(words), 6):
        w("    " + " ".join(f"0x{x:08x}," for x in words[i:i + 6]))
    w("};")
    print("\n".join(out))


main()
