// The model's rates written straight from their tables, over one plain array of the
// 7 m variables; each rate is its first term and then every further term in turn,
// products left to right, sums from zero in increasing i. The terms of the time alone
// and the row sums of the constants come in ready, taken once a stage time and once a
// run; m is fixed at compile time, so the loops over the ethnoses are laid out in full.
#include <numbers>

#include "model/model_data.h"
#include "platform/maths/rounded_exp.h"
#include "platform/maths/rounded_sin.h"
#include "yardsticks.h"

namespace {

double Step(double x) { return x >= 0 ? 1 : 0; }
double Sign(double x) { return x < 0 ? -1 : x > 0 ? 1 : 0; }

}  // namespace

// The terms are written where they are kept, not returned: a copy of a record just
// written stalls the step.
void TakeYardstickTime(double t, YardstickTime& time) {
    time.t = t;
    // The program's own correctly rounded sin and exp, as the model takes them.
    time.contact = RoundedSinAbove(t * std::numbers::pi / 5, 0.5);
    time.ageing = 1 - RoundedExp(-0.03 * t);
    time.late = Step(t - 600);
    time.early = Step(600 - t);
}

YardstickRowSums YardstickRowSumsOf(const ModelConstants& k, int m) {
    YardstickRowSums sums;
    for (int a = 1; a <= m; ++a) {
        double kpt = 0, kmt = 0, kmc = 0;
        for (int i = 1; i <= m; ++i) {
            kpt = kpt + k.KPt[a][i];
            kmt = kmt + k.KMt[a][i];
            kmc = kmc + k.KMc[a][i];
        }
        sums.KPt[a - 1] = kpt;
        sums.KMt[a - 1] = kmt;
        sums.KMc[a - 1] = kmc;
    }
    return sums;
}

template <int m>
void ModelDerivatives(const ModelConstants& k, const YardstickTime& time, const YardstickRowSums& sums, const double* y,
                      const double* trend, double* dydt) {
    const double *P = y, *S = y + m, *M = y + 2 * m, *O = y + 3 * m, *T = y + 4 * m, *C = y + 5 * m, *L = y + 6 * m;
    const double t = time.t;
    for (int a = 1; a <= m; ++a) {
        const int j = a - 1;
        const double impulse = t >= 5 ? 0 : a == 1 ? 0.001 * t : a == 2 ? 0.01 : 0;
        const double rising = Step(Sign(trend[j]));
        double kpw = 0, ksw = 0, kmw = 0, ksm = 0, won = 0, lost = 0, kmtc = 0, kptIn = 0, ccIn = 0, ccOut = 0;
        for (int i = 1; i <= m; ++i) {
            const int n = i - 1;
            kmtc = (k.KMt[a][i] * T[n] + kmtc) + k.KMc[a][i] * C[n];
            kptIn = kptIn + k.KPt[i][a] * P[n];
            if (i == a) continue;
            ccIn = ccIn + k.KCc[i][a] * C[n];
            ccOut = ccOut + k.KCc[a][i] * C[j];
            if (!time.contact) continue;
            kpw = kpw + k.KPw[a][i] * P[j];
            ksw = ksw + k.KSw[a][i] * S[j];
            kmw = kmw + k.KMw[a][i] * M[j];
            ksm = (k.KSw[a][i] * S[j] + ksm) + k.KMw[a][i] * M[j];
            won = won +
                  k.KOwop[a][i] * Step(M[j] - M[n]) * Step(P[j] - P[n]) * Step(O[j] - O[n]) * Step(T[j] - T[n]) * O[n];
            lost = lost +
                   k.KOwom[a][i] * Step(M[n] - M[j]) * Step(P[n] - P[j]) * Step(O[n] - O[j]) * Step(T[n] - T[j]) * O[j];
        }
        const double p = P[j], s = S[j], mm = M[j], o = O[j], c = C[j], l = L[j];
        const double kpt = sums.KPt[j], kmt = sums.KMt[j], kmc = sums.KMc[j];
        const double rateP = p * 0.005 + k.KPii[a] * impulse + k.KPm[a] * rising * Step(p - k.P0[a]) * mm +
                             k.KPsp[a] * rising * Step(p - k.P0[a]) * s - k.KPo[a] * Step(k.KPo[a]) * Step(p) * p -
                             kpw - k.KPe[a] * 1 * p - k.KPp[a] * time.ageing * p -
                             k.KPsm[a] * time.late * Step(k.P0[a] - p) * s - k.KPl[a] * p - k.KPc[a] * p - p * kpt;
        const double rateS = k.KSii[a] * impulse - k.KPsp[a] * rising * s - ksw + time.late * 0.005 * mm;
        const double rateM = k.KMii[a] * impulse + kmtc - k.KPm[a] * rising * mm - kmw -
                             k.KMo[a] * Step(k.O0[a] - o) * time.early * mm - k.KMl[a] * mm - time.late * 0.01 * mm;
        const double rateO = k.KPo[a] * Step(k.KPo[a]) * Step(p) * p + k.KMo[a] * Step(k.O0[a] - o) * time.early * mm +
                             kpw + ksm + won + k.KLo[a] * l - lost - k.KOm[a] * Step(o - k.O1[a]) * time.late * o -
                             k.KOt1[a] * Step(o - k.O1[a]) * o - k.KOc1[a] * o - k.KOt2[a] * 1 * o - k.KOc2[a] * 1 * o;
        const double rateT = kptIn + k.KOt1[a] * Step(o - k.O1[a]) * o - k.KOt2[a] * 1 * o - T[j] * kmt;
        const double rateC = k.KPc[a] * p + (1 - rising) * ccIn * Step(p - k.P0[a]) * time.late + k.KOc1[a] * o +
                             k.KLc[a] * l - k.KOc2[a] * 1 * o - c * kmc - ccOut;
        const double rateL = k.KPl[a] * p + k.KMl[a] * mm - k.KLo[a] * l - k.KLc[a] * l;
        // Stored once all seven are formed: a store to dydt could be one to the constants or
        // the values as far as the compiler knows, which would then have to be read again.
        dydt[j] = rateP;
        dydt[m + j] = rateS;
        dydt[2 * m + j] = rateM;
        dydt[3 * m + j] = rateO;
        dydt[4 * m + j] = rateT;
        dydt[5 * m + j] = rateC;
        dydt[6 * m + j] = rateL;
    }
}

// The layouts the yardsticks take, one for each m.
using DerivativesOfM = void(const ModelConstants&, const YardstickTime&, const YardstickRowSums&, const double*,
                            const double*, double*);
template DerivativesOfM ModelDerivatives<1>;
template DerivativesOfM ModelDerivatives<2>;
template DerivativesOfM ModelDerivatives<3>;
template DerivativesOfM ModelDerivatives<4>;
template DerivativesOfM ModelDerivatives<5>;
template DerivativesOfM ModelDerivatives<6>;
template DerivativesOfM ModelDerivatives<7>;
template DerivativesOfM ModelDerivatives<8>;
