#pragma once
// The rates of every ethnos of one run at once, ethnos a in lane a - 1 of a lane vector
// (model/lane_numbers.h): the rate code of model_rates.h with `a` standing for every
// ethnos of a block of lanes (EthnosLanes: all of them, or a register's share). The rates
// of one ethnos are the same formulas for every a, so they are lane-wise operations on
// vectors of P[a], S[a]..., KPo[a]... as they stand; what differs is the sums over the
// other ethnoses i, made here: for each i = 1..m in increasing order, i's value in every
// lane (a broadcast), times the matrix's column or row i. Where a run skips a summand
// (i == a), its lane keeps the sum as it was (a blend: adding +0 would turn a sum of -0
// into +0), so every lane's sum is the run's to the last bit. The contact flag is the
// same for every ethnos and stays a branch.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "model/ethnos_count.h"
#include "model/ethnos_lanes.h"
#include "model/lane_pair.h"
#include "model/model_rates.h"

#pragma GCC diagnostic push
// Vectors wider than the generic target's are returned by value only by functions that
// are always inlined (as in model/lane_numbers.h): no such value crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"

// The lanes of a lane vector (Lanes<W> or a LanePair of them).
template <class Num>
constexpr int LaneCountOf = sizeof(Num) / sizeof(double);

// Lanes First .. First + W - 1 of x as the Block of W lanes that holds them: x itself, or
// the half of a LanePair (or of its halves) that holds them.
template <class Block, int First, class Num>
[[gnu::always_inline]] inline decltype(auto) BlockOf(Num& x) {
    if constexpr (std::is_same_v<Block, std::remove_const_t<Num>>) {
        static_assert(First == 0, "a block starts at lane 0 of its vector");
        return (x);
    } else {
        constexpr int half = LaneCountOf<Num> / 2;
        if constexpr (First < half) {
            return BlockOf<Block, First>(x.lo);
        } else {
            return BlockOf<Block, First - half>(x.hi);
        }
    }
}

// The value of each variable of every ethnos: the vector where a run's table holds an
// ethnos's value. Entry 1 for the step's loops over "ethnoses" (one vector of them all).
// It holds no value until one is written: the step writes each of its tables before it
// reads it, and clearing them all at every step would cost more than a stage's sums.
template <class Num>
struct EthnosLanesVector {
    union {
        Num v;
    };

    EthnosLanesVector() {}  // NOLINT(modernize-use-equals-default): v is left unwritten

    // The block of lanes that holds those ethnoses.
    template <class Block, int First>
    [[gnu::always_inline]] Block& operator[](EthnosLanes<Block, First>) {
        return BlockOf<Block, First>(v);
    }
    template <class Block, int First>
    [[gnu::always_inline]] const Block& operator[](EthnosLanes<Block, First>) const {
        return BlockOf<Block, First>(v);
    }
    [[gnu::always_inline]] Num& operator[]([[maybe_unused]] int entry) {
        assert(entry == 1 && "every ethnos lies in entry 1");
        return v;
    }
    [[gnu::always_inline]] const Num& operator[]([[maybe_unused]] int entry) const {
        assert(entry == 1 && "every ethnos lies in entry 1");
        return v;
    }
};
template <class Num>
using EthnosLanesTable = OneBased<EthnosLanesVector<Num>, VariableCount>;  // [variable 1..7], every ethnos

// The lanes of a vector (Lanes<W> or a LanePair), each made by make(j) for lane j: a
// vector written out whole, which the compiler lays out in the instructions of its width
// (a broadcast, a constant), every lane's bits as make gives them.
template <class Vector, class Make, size_t... J>
[[gnu::always_inline]] inline Vector VectorOfLanes(const Make& make, std::index_sequence<J...>) {
    return Vector{make(static_cast<int>(J))...};
}
template <int W>
[[gnu::always_inline]] inline Lanes<W> MadeLanes(Lanes<W>*, const auto& make) {
    return Lanes<W>::Of(VectorOfLanes<typename Lanes<W>::Vector>(make, std::make_index_sequence<W>()));
}
template <class Half>
[[gnu::always_inline]] inline LanePair<Half> MadeLanes(LanePair<Half>*, const auto& make) {
    constexpr int half = LaneCountOf<Half>;
    return LanePair<Half>::Of(MadeLanes(static_cast<Half*>(nullptr), make),
                              MadeLanes(static_cast<Half*>(nullptr), [&make](int j) { return make(j + half); }));
}
template <class Num>
[[gnu::always_inline]] inline Num MadeLanes(const auto& make) {
    return MadeLanes(static_cast<Num*>(nullptr), make);
}

// Lane `lane` of x.
template <int W>
[[gnu::always_inline]] inline double LaneOf(const Lanes<W>& x, int lane) {
    return x.v[lane];
}
template <class Half>
[[gnu::always_inline]] inline double LaneOf(const LanePair<Half>& x, int lane) {
    constexpr int half = LaneCountOf<Half>;
    return lane < half ? LaneOf(x.lo, lane) : LaneOf(x.hi, lane - half);
}

// `kept` in lane `lane` (which may lie beyond the vector, and then nowhere), `changed` in
// every other lane, bit for bit: one blend of the two, its lanes known where it is laid out.
template <int lane, int W, size_t... J>
[[gnu::always_inline]] inline Lanes<W> KeptInLaneOf(Lanes<W> changed, Lanes<W> kept, std::index_sequence<J...>) {
    return Lanes<W>::Of(__builtin_shufflevector(
        changed.v, kept.v, (static_cast<int>(J) == lane ? W + static_cast<int>(J) : static_cast<int>(J))...));
}
template <int lane, int W>
[[gnu::always_inline]] inline Lanes<W> KeptInLane(Lanes<W> changed, Lanes<W> kept) {
    if constexpr (lane < 0 || lane >= W) {
        return changed;
    } else {
        return KeptInLaneOf<lane>(changed, kept, std::make_index_sequence<W>());
    }
}

// x in every lane, its bits as they are (Num(x) would add 0 to it).
template <class Num>
[[gnu::always_inline]] inline Num InEveryLane(double x) {
    return MadeLanes<Num>([x](int) { return x; });
}

// The gates of the State taken between a and i, from the differences a - i of M, P, O
// and T: Step(dM) Step(dP) Step(dO) Step(dT) (a at least equal to i in all four) and the
// same of i - a, each as one select. The run's product K Step(..) Step(..) Step(..) Step(..)
// is K times these to the last bit: each Step is 1 or +0, so the product is K while all are
// 1 and K times +0 (a zero of K's sign, or nan) from the first 0 on, as K times +0 is.
// Step(i - a) is dX <= 0: i - a is -(a - i) exactly but for the sign of a zero (and nan
// where a - i is nan), which no comparison sees.
template <class Num>
struct Gates {
    Num allAtLeastZero, allAtMostZero;  // 1 or +0
};
template <int W>
[[gnu::always_inline]] inline Gates<Lanes<W>> GatesOf(Lanes<W> dM, Lanes<W> dP, Lanes<W> dO, Lanes<W> dT) {
    using Vector = typename Lanes<W>::Vector;
    using Mask = typename Lanes<W>::Mask;
    const Mask one = Lanes<W>::Bits(1);
    const Mask atLeast = (Mask)(dM.v >= 0) & (Mask)(dP.v >= 0) & (Mask)(dO.v >= 0) & (Mask)(dT.v >= 0);
    const Mask atMost = (Mask)(dM.v <= 0) & (Mask)(dP.v <= 0) & (Mask)(dO.v <= 0) & (Mask)(dT.v <= 0);
    return {Lanes<W>::Of((Vector)(atLeast & one)), Lanes<W>::Of((Vector)(atMost & one))};
}

// The start impulses: ethnos 1's ramp in its lane, ethnos 2's constant in its, 0 elsewhere.
template <class Num, int First>
[[gnu::always_inline]] inline Num ImpulseOf(EthnosLanes<Num, First>, const TimeTerms& time) {
    return MadeLanes<Num>([&time](int j) {
        return j + First == 0 ? time.rampImpulse : j + First == 1 ? time.flatImpulse : 0.0;
    });
}
template <class Num, int First>
[[gnu::always_inline]] inline Num EthnosFactor(EthnosLanes<Num, First>) {  // 1 for every ethnos
    return 1;
}

// The sums of CrossTermsOf (model_rates.h) for a block of ethnoses a at once (Num, a
// vector of the vector unit's registers), from the values of every ethnos of the run in
// `y`: each lane adds its summands of i = 1..m in increasing order, as the run's does.
// The sums that take no contact are made in one pass over i and the others in a second,
// so that fewer of them are live at once; each sum's summands are added as the run adds them.
template <int m, class Num, int First, class Table>
[[gnu::always_inline]] inline CrossTerms<Num> CrossTermsOf(const EthnosLanesConstants& K, EthnosLanes<Num, First> a,
                                                           const Table& y, bool contact) {
    // Ethnos i's value of variable v in every lane.
    const auto ofEthnos = [&y](int v, int i) __attribute__((always_inline)) {
        return InEveryLane<Num>(LaneOf(y[v][1], i - 1));
    };
    const Num P = Loaded(y[1][a]), S = Loaded(y[2][a]), M = Loaded(y[3][a]), O = Loaded(y[4][a]), T = Loaded(y[5][a]),
              C = Loaded(y[6][a]);
    CrossTerms<Num> x;
    // The summands of i, for each i = 1..m in turn: i is a constant in each, so that the
    // lane read and the lane left out are known where they are laid out. The summands of
    // i == a stay out of lane a (KeptInLane).
    const auto add = [&]<int i>(EthnosCount<i>) __attribute__((always_inline)) {
        const Num Pi = ofEthnos(1, i), Ti = ofEthnos(5, i), Ci = ofEthnos(6, i);
        x.gains = (K.KMtColumns[i][a] * Ti + x.gains) + K.KMcColumns[i][a] * Ci;
        x.kptIn = x.kptIn + K.KPtRows[i][a] * Pi;
        x.ccIn = KeptInLane<i - 1 - First>(x.ccIn + K.KCcRows[i][a] * Ci, x.ccIn);
        x.ccOut = KeptInLane<i - 1 - First>(x.ccOut + K.KCcColumns[i][a] * C, x.ccOut);
    };
    const auto addInContact = [&]<int i>(EthnosCount<i>) __attribute__((always_inline)) {
        const Num Pi = ofEthnos(1, i), Mi = ofEthnos(3, i), Oi = ofEthnos(4, i), Ti = ofEthnos(5, i);
        const Num fromS = K.KSwColumns[i][a] * S, fromM = K.KMwColumns[i][a] * M;
        x.kpw = KeptInLane<i - 1 - First>(x.kpw + K.KPwColumns[i][a] * P, x.kpw);
        x.ksw = KeptInLane<i - 1 - First>(x.ksw + fromS, x.ksw);
        x.kmw = KeptInLane<i - 1 - First>(x.kmw + fromM, x.kmw);
        x.kswKmw = KeptInLane<i - 1 - First>((fromS + x.kswKmw) + fromM, x.kswKmw);
        // a at least equal to i in M, P, O and T takes from i's State; i at least equal to
        // a takes from a's (Step(Mi - M) is Step of -(M - Mi): see GatesOf)
        const Gates<Num> gates = GatesOf(M - Mi, P - Pi, O - Oi, T - Ti);
        x.won = KeptInLane<i - 1 - First>(x.won + K.KOwopColumns[i][a] * gates.allAtLeastZero * Oi, x.won);
        x.lost = KeptInLane<i - 1 - First>(x.lost + K.KOwomColumns[i][a] * gates.allAtMostZero * O, x.lost);
    };
    [&]<int... I>(std::integer_sequence<int, I...>) __attribute__((always_inline)) { (add(EthnosCount<I + 1>{}), ...); }
    (std::make_integer_sequence<int, m>());
    if (!contact) return x;
    [&]<int... I>(std::integer_sequence<int, I...>) __attribute__((always_inline)) {
        (addInContact(EthnosCount<I + 1>{}), ...);
    }
    (std::make_integer_sequence<int, m>());
    return x;
}

#pragma GCC diagnostic pop
