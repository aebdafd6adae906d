#pragma once
// The rates of every ethnos of one run at once, ethnos a in lane a - 1 of a lane vector
// (model/lane_numbers.h): the rate code of model_rates.h with `a` standing for every
// ethnos (EthnosLanes). The rates of one ethnos are the same formulas for every a, so
// they are lane-wise operations on vectors of P[a], S[a]..., KPo[a]... as they stand;
// what differs is the sums over the other ethnoses i, made here: for each i = 1..m in
// increasing order, i's value in every lane (a broadcast), times the matrix's column or
// row i. Where a run skips a summand (i == a), its lane keeps the sum as it was (a select:
// adding +0 would turn a sum of -0 into +0), so every lane's sum is the run's to the last
// bit. The contact flag is the same for every ethnos and stays a branch.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "model/ethnos_count.h"
#include "model/ethnos_lanes.h"
#include "model/lane_pair.h"
#include "model/model_rates.h"

#pragma GCC diagnostic push
// Vectors wider than the generic target's are returned by value only by functions that
// are always inlined (as in model/lane_numbers.h): no such value crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"

// The value of each variable of every ethnos: the vector where a run's table holds an
// ethnos's value. Entry 1 for the step's loops over "ethnoses" (one vector of them all).
template <class Num>
struct EthnosLanesVector {
    Num v = 0;

    [[gnu::always_inline]] Num& operator[](EthnosLanes<Num>) { return v; }
    [[gnu::always_inline]] const Num& operator[](EthnosLanes<Num>) const { return v; }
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
    constexpr int half = sizeof(Half) / sizeof(double);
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
    constexpr int half = sizeof(Half) / sizeof(double);
    return lane < half ? LaneOf(x.lo, lane) : LaneOf(x.hi, lane - half);
}

// Every lane but lane `lane` (which may lie beyond the vector): -1 there, 0 in it.
template <int W>
[[gnu::always_inline]] inline typename Lanes<W>::Mask LanesOtherThan(Lanes<W>*, int lane) {
    return VectorOfLanes<typename Lanes<W>::Mask>([lane](int j) { return j == lane ? int64_t{0} : int64_t{-1}; },
                                                  std::make_index_sequence<W>());
}
template <class Half>
[[gnu::always_inline]] inline typename LanePair<Half>::Mask LanesOtherThan(LanePair<Half>*, int lane) {
    constexpr int half = sizeof(Half) / sizeof(double);
    return {LanesOtherThan(static_cast<Half*>(nullptr), lane),
            LanesOtherThan(static_cast<Half*>(nullptr), lane - half)};
}
template <class Num>
[[gnu::always_inline]] inline auto LanesOtherThan(int lane) {
    return LanesOtherThan(static_cast<Num*>(nullptr), lane);
}

// `changed` where `where` holds, `kept` elsewhere, bit for bit.
template <int W>
[[gnu::always_inline]] inline Lanes<W> Chosen(typename Lanes<W>::Mask where, Lanes<W> changed, Lanes<W> kept) {
    using Vector = typename Lanes<W>::Vector;
    using Mask = typename Lanes<W>::Mask;
    return Lanes<W>::Of((Vector)(((Mask)changed.v & where) | ((Mask)kept.v & ~where)));
}
template <class Half>
[[gnu::always_inline]] inline LanePair<Half> Chosen(typename LanePair<Half>::Mask where, LanePair<Half> changed,
                                                    LanePair<Half> kept) {
    return LanePair<Half>::Of(Chosen(where.lo, changed.lo, kept.lo), Chosen(where.hi, changed.hi, kept.hi));
}

// Lane `lane` of x in every lane, its bits as they are (Num(x) would add 0 to it).
template <class Num>
[[gnu::always_inline]] inline Num LaneInEveryLane(const Num& x, int lane) {
    const double value = LaneOf(x, lane);
    return MadeLanes<Num>([value](int) { return value; });
}

// The start impulses: ethnos 1's ramp in lane 0, ethnos 2's constant in lane 1, 0 elsewhere.
template <class Num>
[[gnu::always_inline]] inline Num ImpulseOf(EthnosLanes<Num>, const TimeTerms& time) {
    return MadeLanes<Num>([&time](int j) { return j == 0 ? time.rampImpulse : j == 1 ? time.flatImpulse : 0.0; });
}
template <class Num>
[[gnu::always_inline]] inline Num EthnosFactor(EthnosLanes<Num>) {  // 1 for every ethnos
    return 1;
}

// The sums of CrossTermsOf (model_rates.h) for every ethnos a at once: each adds its
// summands of i = 1..m in increasing order, as the run's does.
template <int m, class Num, class Table>
[[gnu::always_inline]] inline CrossTerms<Num> CrossTermsOf(const EthnosLanesConstants& K, EthnosLanes<Num> all,
                                                           const Table& y, bool contact) {
    const Num P = y[1][all], S = y[2][all], M = y[3][all], O = y[4][all], T = y[5][all], C = y[6][all];
    CrossTerms<Num> x;
    // The summands of i, for each i = 1..m in turn: i is a constant in each, so that the
    // lane read and the lane left out are known where they are laid out.
    const auto add = [&]<int i>(EthnosCount<i>) __attribute__((always_inline)) {
        const Num Pi = LaneInEveryLane(P, i - 1), Mi = LaneInEveryLane(M, i - 1), Oi = LaneInEveryLane(O, i - 1),
                  Ti = LaneInEveryLane(T, i - 1), Ci = LaneInEveryLane(C, i - 1);
        x.gains = (K.KMtColumns[i][all] * Ti + x.gains) + K.KMcColumns[i][all] * Ci;
        x.kptIn = x.kptIn + K.KPtRows[i][all] * Pi;
        // The summands of i == a stay out of lane a.
        const auto others = LanesOtherThan<Num>(i - 1);
        x.ccIn = Chosen(others, x.ccIn + K.KCcRows[i][all] * Ci, x.ccIn);
        x.ccOut = Chosen(others, x.ccOut + K.KCcColumns[i][all] * C, x.ccOut);
        if (!contact) return;
        const Num fromS = K.KSwColumns[i][all] * S, fromM = K.KMwColumns[i][all] * M;
        x.kpw = Chosen(others, x.kpw + K.KPwColumns[i][all] * P, x.kpw);
        x.ksw = Chosen(others, x.ksw + fromS, x.ksw);
        x.kmw = Chosen(others, x.kmw + fromM, x.kmw);
        x.kswKmw = Chosen(others, (fromS + x.kswKmw) + fromM, x.kswKmw);
        // a at least equal to i in M, P, O and T takes from i's State
        x.won = Chosen(others,
                       x.won + K.KOwopColumns[i][all] * Step(M - Mi) * Step(P - Pi) * Step(O - Oi) * Step(T - Ti) * Oi,
                       x.won);
        // i at least equal to a in M, P, O and T takes from a's State
        x.lost = Chosen(others,
                        x.lost + K.KOwomColumns[i][all] * Step(Mi - M) * Step(Pi - P) * Step(Oi - O) * Step(Ti - T) * O,
                        x.lost);
    };
    [&]<int... I>(std::integer_sequence<int, I...>) __attribute__((always_inline)) { (add(EthnosCount<I + 1>{}), ...); }
    (std::make_integer_sequence<int, m>());
    return x;
}

#pragma GCC diagnostic pop
