#pragma once
// The rate code of model_equations.h as templates on the number type: double for a
// run, a lane vector (model/lane_numbers.h) for a group of runs that take the same
// steps side by side, one run in each lane. Every lane makes exactly the operations of
// the double code in the same order, so a lane's values are its run's to the last bit:
// Step and Sign are lane-wise selects, and what depends on the time alone (the contact
// flag, the impulse, the time terms) is one double shared by every lane, as in a run.
// Constants is ModelConstants or a table of the same names holding lane vectors.

#include <cstdint>

#include "model/model_terms.h"

// StartImpulse(a) among the time terms.
inline double ImpulseOf(uint8_t a, const TimeTerms& time) {
    if (a == 1) return time.rampImpulse;
    if (a == 2) return time.flatImpulse;
    return 0;
}

// The products and sums that several rates of ethnos a take from the other ethnoses.
template <class Num>
struct CrossTerms {
    Num kpw = 0;     // sum over i in contact of KPw[a][i] P[a]       (RateP 6, RateO 3)
    Num ksw = 0;     // sum over i in contact of KSw[a][i] S[a]       (RateS 3)
    Num kmw = 0;     // sum over i in contact of KMw[a][i] M[a]       (RateM 4)
    Num kswKmw = 0;  // per i (KSw[a][i] S[a] + sum) + KMw[a][i] M[a] (RateO 4)
    Num won = 0;     // KOwop: a at least equal to i takes from O[i]  (RateO 5)
    Num lost = 0;    // KOwom: i at least equal to a takes from O[a]  (RateO 7)
    Num gains = 0;   // per i (KMt[a][i] T[i] + sum) + KMc[a][i] C[i] (RateM 2)
    Num kptIn = 0;   // sum over all i of KPt[i][a] P[i], column a    (RateT 1)
    Num ccIn = 0;    // sum over i != a of KCc[i][a] C[i], column a   (RateC 2)
    Num ccOut = 0;   // sum over i != a of KCc[a][i] C[a]             (RateC 7)
};

// One pass over i = 1..m in increasing order; each sum starts from zero and adds its
// own summands only, so it is the sum its table gives whatever else the pass does.
// m is a template argument so that the passes over the ethnoses are laid out in full.
template <int m, class Num, class Constants>
[[gnu::always_inline]] inline CrossTerms<Num> CrossTermsOf(const Constants& K, uint8_t a, const TableOf<Num>& y,
                                                           bool contact) {
    const EthnosVectorOf<Num>&P = y[1], &S = y[2], &M = y[3], &O = y[4], &T = y[5], &C = y[6];
    CrossTerms<Num> x;
    for (int i = 1; i <= m; ++i) {
        x.gains = (K.KMt[a][i] * T[i] + x.gains) + K.KMc[a][i] * C[i];
        x.kptIn = x.kptIn + K.KPt[i][a] * P[i];
        if (i == a) continue;
        x.ccIn = x.ccIn + K.KCc[i][a] * C[i];
        x.ccOut = x.ccOut + K.KCc[a][i] * C[a];
        if (!contact) continue;
        const Num fromS = K.KSw[a][i] * S[a], fromM = K.KMw[a][i] * M[a];
        x.kpw = x.kpw + K.KPw[a][i] * P[a];
        x.ksw = x.ksw + fromS;
        x.kmw = x.kmw + fromM;
        x.kswKmw = (fromS + x.kswKmw) + fromM;
        // a at least equal to i in M, P, O and T takes from i's State
        x.won = x.won +
                K.KOwop[a][i] * Step(M[a] - M[i]) * Step(P[a] - P[i]) * Step(O[a] - O[i]) * Step(T[a] - T[i]) * O[i];
        // i at least equal to a in M, P, O and T takes from a's State
        x.lost = x.lost +
                 K.KOwom[a][i] * Step(M[i] - M[a]) * Step(P[i] - P[a]) * Step(O[i] - O[a]) * Step(T[i] - T[a]) * O[a];
    }
    return x;
}

// The seven rates of ethnos a into rates[1..7][a].
// Laid out inline in the pass over the ethnoses, like the pass before the model became a
// parameter: a call for each ethnos costs a run of several ethnoses a few per cent.
// `a` is an ethnos 1..m, or every ethnos of a run at once, each in its own lane
// (model/ethnos_lanes_rates.h): the tables then hold a lane vector where an ethnos's
// value stands, and CrossTermsOf and ImpulseOf take every ethnos in its lane.
template <int m, class Num, class Constants, class Ethnos, class Table, class Vector, class Sums>
[[gnu::always_inline]] inline void EvaluateEthnosRates(const Constants& K, Ethnos a, const Table& y,
                                                       const TimeTerms& time, const Vector& trend, const Sums& sums,
                                                       Table& rates) {
    const Num p = Loaded(y[1][a]), s = Loaded(y[2][a]), mm = Loaded(y[3][a]), o = Loaded(y[4][a]),
              sci = Loaded(y[5][a]), c = Loaded(y[6][a]), l = Loaded(y[7][a]);
    const CrossTerms<Num> x = CrossTermsOf<m, Num>(K, a, y, time.contact);
    // Step(Sign(PTrend[a])): 1 while the P trend is rising (or flat), 0 while it falls.
    const Num rising = Step(Sign(trend[a]));
    const auto impulse = ImpulseOf(a, time);  // a double, or a lane vector of every ethnos's
    const Num pAtLeastP0 = Step(p - K.P0[a]);
    const Num oAtLeastO1 = Step(o - K.O1[a]);
    // The terms that appear in two rates, once with + and once with -.
    const Num kpo = K.KPo[a] * Step(K.KPo[a]) * Step(p) * p;         // P to O
    const Num kmo = K.KMo[a] * Step(K.O0[a] - o) * time.early * mm;  // M to O
    const Num kot1 = K.KOt1[a] * oAtLeastO1 * o;                     // O to T
    const Num kot2 = K.KOt2[a] * EthnosFactor(a) * o;                // off O and off T
    const Num koc1 = K.KOc1[a] * o;                                  // O to C
    const Num koc2 = K.KOc2[a] * EthnosFactor(a) * o;                // off O and off C
    const Num kpl = K.KPl[a] * p, kpc = K.KPc[a] * p, kml = K.KMl[a] * mm;
    const Num klo = K.KLo[a] * l, klc = K.KLc[a] * l;

    Num rate = p * 0.005;
    rate = rate + K.KPii[a] * impulse;
    rate = rate + K.KPm[a] * rising * pAtLeastP0 * mm;
    rate = rate + K.KPsp[a] * rising * pAtLeastP0 * s;
    rate = rate - kpo;
    rate = rate - x.kpw;
    rate = rate - K.KPe[a] * EthnosFactor(a) * p;
    rate = rate - K.KPp[a] * time.ageing * p;
    rate = rate - K.KPsm[a] * time.late * Step(K.P0[a] - p) * s;
    rate = rate - kpl;
    rate = rate - kpc;
    rate = rate - p * sums.KPt[a];
    rates[1][a] = rate;

    rate = K.KSii[a] * impulse;
    rate = rate - K.KPsp[a] * rising * s;
    rate = rate - x.ksw;
    rate = rate + time.late * 0.005 * mm;
    rates[2][a] = rate;

    rate = K.KMii[a] * impulse;
    rate = rate + x.gains;
    rate = rate - K.KPm[a] * rising * mm;
    rate = rate - x.kmw;
    rate = rate - kmo;
    rate = rate - kml;
    rate = rate - time.late * 0.01 * mm;
    rates[3][a] = rate;

    rate = kpo;
    rate = rate + kmo;
    rate = rate + x.kpw;
    rate = rate + x.kswKmw;
    rate = rate + x.won;
    rate = rate + klo;
    rate = rate - x.lost;
    rate = rate - K.KOm[a] * oAtLeastO1 * time.late * o;
    rate = rate - kot1;
    rate = rate - koc1;
    rate = rate - kot2;
    rate = rate - koc2;
    rates[4][a] = rate;

    rate = x.kptIn;
    rate = rate + kot1;
    rate = rate - kot2;
    rate = rate - sci * sums.KMt[a];
    rates[5][a] = rate;

    rate = kpc;
    // Art flows in from the others only while P falls from at least P0, from t = 600 on.
    rate = rate + (1 - rising) * x.ccIn * pAtLeastP0 * time.late;
    rate = rate + koc1;
    rate = rate + klc;
    rate = rate - koc2;
    rate = rate - c * sums.KMc[a];
    rate = rate - x.ccOut;
    rates[6][a] = rate;

    rate = kpl;
    rate = rate + kml;
    rate = rate - klo;
    rate = rate - klc;
    rates[7][a] = rate;
}

// The rates of ethnoses first..last (all of them: 1..m, or one: a..a).
template <int m, class Num, class Constants>
[[gnu::always_inline]] inline void EvaluateEthnosesOf(const Constants& K, int first, int last,
                                                      const TableOf<Num>& values, const TimeTerms& time,
                                                      const EthnosVectorOf<Num>& trend, const RowSumsOf<Num>& sums,
                                                      TableOf<Num>& rates) {
    for (int a = first; a <= last; ++a) {
        EvaluateEthnosRates<m, Num>(K, static_cast<uint8_t>(a), values, time, trend, sums, rates);
    }
}
