#include "model/model_equations.h"

#include <cassert>
#include <cmath>
#include <numbers>

#include "model/ethnos_count.h"

// The rates below are written as the tables of their terms, one statement a term, in the
// order in which they are combined. A product or sum that two rates share is formed
// once, in the order both tables give it, so sharing it changes no bit.

namespace {

// The products and sums that several rates of ethnos a take from the other ethnoses.
struct CrossTerms {
    double kpw = 0;      // sum over i in contact of KPw[a][i] P[a]       (RateP 6, RateO 3)
    double ksw = 0;      // sum over i in contact of KSw[a][i] S[a]       (RateS 3)
    double kmw = 0;      // sum over i in contact of KMw[a][i] M[a]       (RateM 4)
    double kswKmw = 0;   // per i (KSw[a][i] S[a] + sum) + KMw[a][i] M[a] (RateO 4)
    double won = 0;      // KOwop: a at least equal to i takes from O[i]  (RateO 5)
    double lost = 0;     // KOwom: i at least equal to a takes from O[a]  (RateO 7)
    double gains = 0;    // per i (KMt[a][i] T[i] + sum) + KMc[a][i] C[i] (RateM 2)
    double kptIn = 0;    // sum over all i of KPt[i][a] P[i], column a    (RateT 1)
    double ccIn = 0;     // sum over i != a of KCc[i][a] C[i], column a   (RateC 2)
    double ccOut = 0;    // sum over i != a of KCc[a][i] C[a]             (RateC 7)
};

// StartImpulse(a) among the time terms.
double ImpulseOf(uint8_t a, const TimeTerms& time) {
    if (a == 1) return time.rampImpulse;
    if (a == 2) return time.flatImpulse;
    return 0;
}

// One pass over i = 1..m in increasing order; each sum starts from zero and adds its
// own summands only, so it is the sum its table gives whatever else the pass does.
// m is a template argument so that the passes over the ethnoses are laid out in full;
// the pass is laid out inline in the rates of ethnos a, whose a is then known there.
template <int m>
[[gnu::always_inline]] inline CrossTerms CrossTermsOf(const ModelConstants& K, uint8_t a, const VariableTable& y, bool contact) {
    const EthnosVector &P = y[1], &S = y[2], &M = y[3], &O = y[4], &T = y[5], &C = y[6];
    CrossTerms x;
    for (int i = 1; i <= m; ++i) {
        x.gains = (K.KMt[a][i] * T[i] + x.gains) + K.KMc[a][i] * C[i];
        x.kptIn = x.kptIn + K.KPt[i][a] * P[i];
        if (i == a) continue;
        x.ccIn = x.ccIn + K.KCc[i][a] * C[i];
        x.ccOut = x.ccOut + K.KCc[a][i] * C[a];
        if (!contact) continue;
        const double fromS = K.KSw[a][i] * S[a], fromM = K.KMw[a][i] * M[a];
        x.kpw = x.kpw + K.KPw[a][i] * P[a];
        x.ksw = x.ksw + fromS;
        x.kmw = x.kmw + fromM;
        x.kswKmw = (fromS + x.kswKmw) + fromM;
        // a at least equal to i in M, P, O and T takes from i's State
        x.won = x.won + K.KOwop[a][i] * Step(M[a] - M[i]) * Step(P[a] - P[i]) * Step(O[a] - O[i]) *
                            Step(T[a] - T[i]) * O[i];
        // i at least equal to a in M, P, O and T takes from a's State
        x.lost = x.lost + K.KOwom[a][i] * Step(M[i] - M[a]) * Step(P[i] - P[a]) * Step(O[i] - O[a]) *
                              Step(T[i] - T[a]) * O[a];
    }
    return x;
}

// The seven rates of ethnos a into rates[1..7][a].
// Laid out inline in the pass over the ethnoses, like the pass before the model became a
// parameter: a call for each ethnos costs a run of several ethnoses a few per cent.
template <int m>
[[gnu::always_inline]] inline void EvaluateEthnosRates(const ModelConstants& K, uint8_t a, const VariableTable& y,
                                                    const TimeTerms& time, const EthnosVector& trend,
                                                    const RowSums& sums, VariableTable& rates) {
    const double p = y[1][a], s = y[2][a], mm = y[3][a], o = y[4][a], sci = y[5][a], c = y[6][a], l = y[7][a];
    const CrossTerms x = CrossTermsOf<m>(K, a, y, time.contact);
    // Step(Sign(PTrend[a])): 1 while the P trend is rising (or flat), 0 while it falls.
    const double rising = Step(Sign(trend[a]));
    const double impulse = ImpulseOf(a, time);
    const double pAtLeastP0 = Step(p - K.P0[a]);
    const double oAtLeastO1 = Step(o - K.O1[a]);
    // The terms that appear in two rates, once with + and once with -.
    const double kpo = K.KPo[a] * Step(K.KPo[a]) * Step(p) * p;            // P to O
    const double kmo = K.KMo[a] * Step(K.O0[a] - o) * time.early * mm;     // M to O
    const double kot1 = K.KOt1[a] * oAtLeastO1 * o;                        // O to T
    const double kot2 = K.KOt2[a] * EthnosFactor(a) * o;                   // off O and off T
    const double koc1 = K.KOc1[a] * o;                                     // O to C
    const double koc2 = K.KOc2[a] * EthnosFactor(a) * o;                   // off O and off C
    const double kpl = K.KPl[a] * p, kpc = K.KPc[a] * p, kml = K.KMl[a] * mm;
    const double klo = K.KLo[a] * l, klc = K.KLc[a] * l;

    double rate = p * 0.005;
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
template <int m>
void EvaluateEthnoses(const ModelConstants& K, int first, int last, const VariableTable& values,
                      const TimeTerms& time, const EthnosVector& trend, const RowSums& sums, VariableTable& rates) {
    for (int a = first; a <= last; ++a) {
        EvaluateEthnosRates<m>(K, static_cast<uint8_t>(a), values, time, trend, sums, rates);
    }
}

// Sum over every ethnos i = 1..m of row a of a matrix.
double RowSum(const EthnosMatrix& matrix, int a, int m) {
    double sum = 0;
    for (int i = 1; i <= m; ++i) sum = sum + matrix[a][i];
    return sum;
}

// Rate v of ethnos a for the working state, from the pass over all seven.
double WorkingStateRate(const Model& model, int v, uint8_t a) {
    const int m = EthnosInUse(model.Constants);
    VariableTable values, rates;
    for (int w = 1; w <= VariableCount; ++w) values[w] = StateTable(model.State, w);
    const TimeTerms time = TimeTermsAt(model.State.t);
    const RowSums sums = ConstantRowSums(model.Constants, m);
    WithEthnosCount(m, [&](auto count) {
        EvaluateEthnoses<count>(model.Constants, a, a, values, time, model.State.PTrend, sums, rates);
    });
    return rates[v][a];
}

}  // namespace

double Sign(double x) {
    if (x < 0) return -1;
    if (x > 0) return 1;
    return 0;
}

double Step(double x) { return x >= 0 ? 1 : 0; }

double StartImpulse(const ModelState& state, uint8_t a) { return ImpulseOf(a, TimeTermsAt(state.t)); }

bool InContact(const ModelState& state, uint8_t, uint8_t) { return TimeTermsAt(state.t).contact; }

double EthnosFactor(uint8_t) { return 1; }

double RateP(const Model& model, uint8_t a) { return WorkingStateRate(model, 1, a); }
double RateS(const Model& model, uint8_t a) { return WorkingStateRate(model, 2, a); }
double RateM(const Model& model, uint8_t a) { return WorkingStateRate(model, 3, a); }
double RateO(const Model& model, uint8_t a) { return WorkingStateRate(model, 4, a); }
double RateT(const Model& model, uint8_t a) { return WorkingStateRate(model, 5, a); }
double RateC(const Model& model, uint8_t a) { return WorkingStateRate(model, 6, a); }
double RateL(const Model& model, uint8_t a) { return WorkingStateRate(model, 7, a); }

const OneBased<RateFunction, VariableCount> RateTable = {
    {RateP, RateS, RateM, RateO, RateT, RateC, RateL}};

TimeTerms TimeTermsAt(double t) {
    TimeTerms time;
    time.t = t;
    time.contact = std::sin(t * std::numbers::pi / 5) > 0.5;
    time.ageing = 1 - std::exp(-0.03 * t);
    time.late = Step(t - 600);
    time.early = Step(600 - t);
    // Ethnos 1 gets a ramp, ethnos 2 a constant, the others nothing; both end at t = 5.
    if (!(t >= 5)) {
        time.rampImpulse = 0.001 * t;
        time.flatImpulse = 0.01;
    }
    return time;
}

RowSums ConstantRowSums(const ModelConstants& K, int m) {
    RowSums sums;
    for (int a = 1; a <= m; ++a) {
        sums.KPt[a] = RowSum(K.KPt, a, m);
        sums.KMt[a] = RowSum(K.KMt, a, m);
        sums.KMc[a] = RowSum(K.KMc, a, m);
    }
    return sums;
}

void EvaluateRates(const ModelConstants& constants, const VariableTable& values, const TimeTerms& time,
                   const EthnosVector& trend, const RowSums& sums, int m, VariableTable& rates) {
    assert(m >= 0 && m <= MaxEthnoses && "the rates take m = 0..8 ethnoses");
    WithEthnosCount(m, [&](auto count) { EvaluateRatesOf<count>(constants, values, time, trend, sums, rates); });
}

template <int m>
void EvaluateRatesOf(const ModelConstants& constants, const VariableTable& values, const TimeTerms& time,
                     const EthnosVector& trend, const RowSums& sums, VariableTable& rates) {
    // The pass over a = 1..m has its bounds at compile time: each ethnos's rates are laid
    // out for its own a.
    for (int a = 1; a <= m; ++a) {
        EvaluateEthnosRates<m>(constants, static_cast<uint8_t>(a), values, time, trend, sums, rates);
    }
}

// The layouts a run's step takes, one for each m.
using RatesOfM = void(const ModelConstants&, const VariableTable&, const TimeTerms&, const EthnosVector&,
                      const RowSums&, VariableTable&);
template RatesOfM EvaluateRatesOf<0>;
template RatesOfM EvaluateRatesOf<1>;
template RatesOfM EvaluateRatesOf<2>;
template RatesOfM EvaluateRatesOf<3>;
template RatesOfM EvaluateRatesOf<4>;
template RatesOfM EvaluateRatesOf<5>;
template RatesOfM EvaluateRatesOf<6>;
template RatesOfM EvaluateRatesOf<7>;
template RatesOfM EvaluateRatesOf<8>;
