#pragma once
// Lanes<W>: W doubles that the rate code (model_rates.h) works on side by side, one run
// of a group in each lane. Every operator is the double operation in each lane, rounded
// as the double one is (the build fuses nothing), so a lane holds exactly what the run's
// double would. Step and Sign are lane-wise selects with the double functions' results
// (Step and Sign of nan are 0, as theirs are). A double in an operation is the same value
// in every lane.
//
// The operators are inline, so a function built for a wider vector unit (a target
// attribute) lays them out in its own instructions; without one they work in whatever
// the generic target offers.

#include <cstdint>

#include "model/model_data.h"

#pragma GCC diagnostic push
// A vector of 64 bytes passed by value changes the calling convention without AVX-512:
// the operators are always inlined, and no such value crosses a call between objects.
#pragma GCC diagnostic ignored "-Wpsabi"

// The vector types of W lanes (the compiler's vector extension, W = 2, 4 or 8).
template <int W>
struct LaneVectorTypes;
template <>
struct LaneVectorTypes<2> {
    typedef double Vector __attribute__((vector_size(16)));
    typedef int64_t Mask __attribute__((vector_size(16)));  // -1 where true, 0 where false
};
template <>
struct LaneVectorTypes<4> {
    typedef double Vector __attribute__((vector_size(32)));
    typedef int64_t Mask __attribute__((vector_size(32)));
};
template <>
struct LaneVectorTypes<8> {
    typedef double Vector __attribute__((vector_size(64)));
    typedef int64_t Mask __attribute__((vector_size(64)));
};

template <int W>
struct Lanes {
    using Vector = typename LaneVectorTypes<W>::Vector;
    using Mask = typename LaneVectorTypes<W>::Mask;
    Vector v = {};  // lane 0 first

    Lanes() = default;
    Lanes(double x) : v(Vector{} + x) {}  // x in every lane
    static Lanes Of(Vector v) {
        Lanes lanes;
        lanes.v = v;
        return lanes;
    }

    [[gnu::always_inline]] friend Lanes operator+(Lanes a, Lanes b) { return Of(a.v + b.v); }
    [[gnu::always_inline]] friend Lanes operator-(Lanes a, Lanes b) { return Of(a.v - b.v); }
    [[gnu::always_inline]] friend Lanes operator*(Lanes a, Lanes b) { return Of(a.v * b.v); }
    [[gnu::always_inline]] friend Lanes operator/(Lanes a, Lanes b) { return Of(a.v / b.v); }
    // 1 where x >= 0, else 0 (nan: 0). The selects are masks and bits: a comparison is -1
    // (all bits) in a lane where it holds, so "mask & the bits of 1.0" is 1.0 or +0.0.
    [[gnu::always_inline]] friend Lanes Step(Lanes x) { return Of((Vector)((Mask)(x.v >= 0) & Bits(1))); }
    // -1, 0 or +1 (nan: 0)
    [[gnu::always_inline]] friend Lanes Sign(Lanes x) {
        return Of((Vector)(((Mask)(x.v < 0) & Bits(-1)) | ((Mask)(x.v > 0) & Bits(1))));
    }
    [[gnu::always_inline]] static Mask Bits(double x) { return (Mask)(Vector{} + x); }  // x's bits in every lane
};

static_assert(sizeof(Lanes<8>) == 8 * sizeof(double), "a lane vector is its doubles and nothing else");

// x read as one vector (model_terms.h's Loaded): its lanes as they are.
template <int W>
[[gnu::always_inline]] inline Lanes<W> Loaded(const Lanes<W>& x) {
    return Lanes<W>::Of(x.v);
}

#pragma GCC diagnostic pop

// The constants that the rates read, with a value for each lane (runs of a sweep differ
// in the swept ones): the names and layout of ModelConstants.
template <class Num>
struct LaneConstants {
    using Vector = OneBased<Num, MaxEthnoses>;
    using Matrix = OneBased<Vector, MaxEthnoses>;
    Vector KPii, KPm, KPsp, KPsm, KPo, KPe, KPp, KPl, KPc, KSii, KMii, KMo, KMl, KMp, KOm, KOt1, KOt2, KOc1, KOc2, KLo,
        KLc, P0, O0, O1;
    Matrix KPw, KPt, KSw, KMt, KMc, KMw, KOwop, KOwom, KCc;
};
