#pragma once
// LanePair<Half>: a lane vector twice as wide as Half, as two halves side by side (lanes
// 0..W/2-1 in lo, the rest in hi), each operation made on both. A vector wider than the
// vector unit's registers is laid out so, in operations of the registers' width: the
// compiler's own vectors of that width compare and select lane by lane through scalar
// code. Every operation is Half's in each half, so each lane is rounded as a double.

#include <cstring>

#include "model/lane_numbers.h"

#pragma GCC diagnostic push
// As in lane_numbers.h: the operators are always inlined, no such value crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"

template <class Half>
struct LanePair {
    Half lo, hi;
    struct Mask {
        typename Half::Mask lo, hi;
    };

    LanePair() = default;
    LanePair(double x) : lo(x), hi(x) {}  // x in every lane
    static LanePair Of(Half lo, Half hi) {
        LanePair pair;
        pair.lo = lo, pair.hi = hi;
        return pair;
    }

    [[gnu::always_inline]] friend LanePair operator+(LanePair a, LanePair b) { return Of(a.lo + b.lo, a.hi + b.hi); }
    [[gnu::always_inline]] friend LanePair operator-(LanePair a, LanePair b) { return Of(a.lo - b.lo, a.hi - b.hi); }
    [[gnu::always_inline]] friend LanePair operator*(LanePair a, LanePair b) { return Of(a.lo * b.lo, a.hi * b.hi); }
    [[gnu::always_inline]] friend LanePair operator/(LanePair a, LanePair b) { return Of(a.lo / b.lo, a.hi / b.hi); }
    [[gnu::always_inline]] friend LanePair Step(LanePair x) { return Of(Step(x.lo), Step(x.hi)); }
    [[gnu::always_inline]] friend LanePair Sign(LanePair x) { return Of(Sign(x.lo), Sign(x.hi)); }
};

// x read as its two halves, each one vector (model_terms.h's Loaded).
template <class Half>
[[gnu::always_inline]] inline LanePair<Half> Loaded(const LanePair<Half>& x) {
    return LanePair<Half>::Of(Loaded(x.lo), Loaded(x.hi));
}

// The lane vector of W lanes made in registers of `Native` lanes: Lanes<W>, or pairs of them.
template <int W, int Native>
struct NativeLanes {
    using type = LanePair<typename NativeLanes<W / 2, Native>::type>;
};
template <int W, int Native>
requires(W <= Native) struct NativeLanes<W, Native> {
    using type = Lanes<W>;
};

// The first lanes of `first` as a lane vector, read straight into registers (a copy into
// a lane vector in memory first stalls the load that follows it).
template <int W>
[[gnu::always_inline]] inline Lanes<W> LoadLanesFrom(Lanes<W>*, const double* first) {
    typename Lanes<W>::Vector v;
    std::memcpy(&v, first, sizeof(v));
    return Lanes<W>::Of(v);
}
template <class Half>
[[gnu::always_inline]] inline LanePair<Half> LoadLanesFrom(LanePair<Half>*, const double* first) {
    return LanePair<Half>::Of(LoadLanesFrom(static_cast<Half*>(nullptr), first),
                              LoadLanesFrom(static_cast<Half*>(nullptr), first + sizeof(Half) / sizeof(double)));
}

#pragma GCC diagnostic pop
