#include "model/model_equations.h"

#include <cmath>
#include <limits>
#include <numbers>

// Each rate below is written as the table of its terms, one statement a term, in the
// order in which they are combined.

namespace {

const ModelConstants& K = Constants;
const ModelState& Y = State;

// The two functions of time alone that the rates use, kept for the time they were
// computed at: every rate of a stage sees the same t, so sin and exp are taken once a
// stage instead of once a rate. The values are the same either way.
struct TimeFunctions {
    double t = std::numeric_limits<double>::quiet_NaN();  // equal to no time at all
    bool contact = false;                                  // sin(t pi / 5) > 0.5
    double ageing = 0;                                     // 1 - e^(-0.03 t)
};

TimeFunctions TimeCache;

const TimeFunctions& AtCurrentTime() {
    if (!(TimeCache.t == Y.t)) {
        TimeCache.t = Y.t;
        TimeCache.contact = std::sin(Y.t * std::numbers::pi / 5) > 0.5;
        TimeCache.ageing = 1 - std::exp(-0.03 * Y.t);
    }
    return TimeCache;
}

// InContact's value at the current time. It does not depend on the pair, so a rate
// takes it once rather than once for every other ethnos.
bool ContactNow() { return AtCurrentTime().contact; }

// Step(Sign(PTrend[a])): 1 while the P trend is rising (or flat), 0 while it falls.
double TrendRising(uint8_t a) { return Step(Sign(Y.PTrend[a])); }

// Sum over every ethnos i = 1..m of row a of a matrix.
double RowSum(const EthnosMatrix& matrix, uint8_t a, int m) {
    double sum = 0;
    for (int i = 1; i <= m; ++i) sum = sum + matrix[a][i];
    return sum;
}

// Sum over the ethnoses i in contact with a of matrix[a][i] x value.
double ContactSum(const EthnosMatrix& matrix, uint8_t a, double value, int m, bool contact) {
    double sum = 0;
    if (!contact) return sum;
    for (int i = 1; i <= m; ++i) {
        if (i != a) sum = sum + matrix[a][i] * value;
    }
    return sum;
}

}  // namespace

double Sign(double x) {
    if (x < 0) return -1;
    if (x > 0) return 1;
    return 0;
}

double Step(double x) { return x >= 0 ? 1 : 0; }

double StartImpulse(uint8_t a) {
    if (Y.t >= 5) return 0;
    if (a == 1) return 0.001 * Y.t;
    if (a == 2) return 0.01;
    return 0;
}

bool InContact(uint8_t, uint8_t) { return ContactNow(); }

double EthnosFactor(uint8_t) { return 1; }

double RateP(uint8_t a) {
    const int m = EthnosInUse();
    const double p = Y.P[a];
    double rate = p * 0.005;
    rate = rate + K.KPii[a] * StartImpulse(a);
    rate = rate + K.KPm[a] * TrendRising(a) * Step(p - K.P0[a]) * Y.M[a];
    rate = rate + K.KPsp[a] * TrendRising(a) * Step(p - K.P0[a]) * Y.S[a];
    rate = rate - K.KPo[a] * Step(K.KPo[a]) * Step(p) * p;
    rate = rate - ContactSum(K.KPw, a, p, m, ContactNow());
    rate = rate - K.KPe[a] * EthnosFactor(a) * p;
    rate = rate - K.KPp[a] * AtCurrentTime().ageing * p;
    rate = rate - K.KPsm[a] * Step(Y.t - 600) * Step(K.P0[a] - p) * Y.S[a];
    rate = rate - K.KPl[a] * p;
    rate = rate - K.KPc[a] * p;
    rate = rate - p * RowSum(K.KPt, a, m);
    return rate;
}

double RateS(uint8_t a) {
    const int m = EthnosInUse();
    const double s = Y.S[a];
    double rate = K.KSii[a] * StartImpulse(a);
    rate = rate - K.KPsp[a] * TrendRising(a) * s;
    rate = rate - ContactSum(K.KSw, a, s, m, ContactNow());
    rate = rate + Step(Y.t - 600) * 0.005 * Y.M[a];
    return rate;
}

double RateM(uint8_t a) {
    const int m = EthnosInUse();
    const double mm = Y.M[a];
    // Gains from every ethnos's Science and Art; per i the running sum becomes
    // (KMt[a][i] T[i] + running sum) + KMc[a][i] C[i].
    double gains = 0;
    for (int i = 1; i <= m; ++i) gains = (K.KMt[a][i] * Y.T[i] + gains) + K.KMc[a][i] * Y.C[i];

    double rate = K.KMii[a] * StartImpulse(a);
    rate = rate + gains;
    rate = rate - K.KPm[a] * TrendRising(a) * mm;
    rate = rate - ContactSum(K.KMw, a, mm, m, ContactNow());
    rate = rate - K.KMo[a] * Step(K.O0[a] - Y.O[a]) * Step(600 - Y.t) * mm;
    rate = rate - K.KMl[a] * mm;
    rate = rate - Step(Y.t - 600) * 0.01 * mm;
    return rate;
}

double RateO(uint8_t a) {
    const int m = EthnosInUse();
    const double o = Y.O[a];
    // One pass over the other ethnoses in contact; the four sums advance together.
    double fromP = 0, fromSM = 0, won = 0, lost = 0;
    if (ContactNow()) {
        for (int i = 1; i <= m; ++i) {
            if (i == a) continue;
            fromP = fromP + K.KPw[a][i] * Y.P[a];
            fromSM = (K.KSw[a][i] * Y.S[a] + fromSM) + K.KMw[a][i] * Y.M[a];
            // a at least equal to i in M, P, O and T takes from i's State
            won = won + K.KOwop[a][i] * Step(Y.M[a] - Y.M[i]) * Step(Y.P[a] - Y.P[i]) *
                            Step(o - Y.O[i]) * Step(Y.T[a] - Y.T[i]) * Y.O[i];
            // i at least equal to a in M, P, O and T takes from a's State
            lost = lost + K.KOwom[a][i] * Step(Y.M[i] - Y.M[a]) * Step(Y.P[i] - Y.P[a]) *
                              Step(Y.O[i] - o) * Step(Y.T[i] - Y.T[a]) * o;
        }
    }
    double rate = K.KPo[a] * Step(K.KPo[a]) * Step(Y.P[a]) * Y.P[a];
    rate = rate + K.KMo[a] * Step(K.O0[a] - o) * Step(600 - Y.t) * Y.M[a];
    rate = rate + fromP;
    rate = rate + fromSM;
    rate = rate + won;
    rate = rate + K.KLo[a] * Y.L[a];
    rate = rate - lost;
    rate = rate - K.KOm[a] * Step(o - K.O1[a]) * Step(Y.t - 600) * o;
    rate = rate - K.KOt1[a] * Step(o - K.O1[a]) * o;
    rate = rate - K.KOc1[a] * o;
    rate = rate - K.KOt2[a] * EthnosFactor(a) * o;
    rate = rate - K.KOc2[a] * EthnosFactor(a) * o;
    return rate;
}

double RateT(uint8_t a) {
    const int m = EthnosInUse();
    const double o = Y.O[a];
    // One pass over every ethnos: P flows into a's Science along column a of KPt.
    double fromP = 0, toM = 0;
    for (int i = 1; i <= m; ++i) {
        fromP = fromP + K.KPt[i][a] * Y.P[i];
        toM = toM + K.KMt[a][i];
    }
    double rate = fromP;
    rate = rate + K.KOt1[a] * Step(o - K.O1[a]) * o;
    rate = rate - K.KOt2[a] * EthnosFactor(a) * o;
    rate = rate - Y.T[a] * toM;
    return rate;
}

double RateC(uint8_t a) {
    const int m = EthnosInUse();
    const double c = Y.C[a];
    // One pass over every ethnos; the two KCc sums skip a itself, the KMc sum does not.
    double inflow = 0, toM = 0, outflow = 0;
    for (int i = 1; i <= m; ++i) {
        if (i != a) inflow = inflow + K.KCc[i][a] * Y.C[i];
        toM = toM + K.KMc[a][i];
        if (i != a) outflow = outflow + K.KCc[a][i] * c;
    }
    double rate = K.KPc[a] * Y.P[a];
    // Art flows in from the others only while P falls from at least P0, from t = 600 on.
    rate = rate + (1 - TrendRising(a)) * inflow * Step(Y.P[a] - K.P0[a]) * Step(Y.t - 600);
    rate = rate + K.KOc1[a] * Y.O[a];
    rate = rate + K.KLc[a] * Y.L[a];
    rate = rate - K.KOc2[a] * EthnosFactor(a) * Y.O[a];
    rate = rate - c * toM;
    rate = rate - outflow;
    return rate;
}

double RateL(uint8_t a) {
    const double l = Y.L[a];
    double rate = K.KPl[a] * Y.P[a];
    rate = rate + K.KMl[a] * Y.M[a];
    rate = rate - K.KLo[a] * l;
    rate = rate - K.KLc[a] * l;
    return rate;
}

const OneBased<RateFunction, VariableCount> RateTable = {
    {RateP, RateS, RateM, RateO, RateT, RateC, RateL}};
