// The model's rates written straight from their tables, over one plain array of the
// 7 m variables; each rate is its first term and then every further term in turn,
// products left to right, sums from zero in increasing i.
#include <cmath>
#include <numbers>

#include "model/model_data.h"
#include "yardsticks.h"

namespace {

double Step(double x) { return x >= 0 ? 1 : 0; }
double Sign(double x) { return x < 0 ? -1 : x > 0 ? 1 : 0; }

}  // namespace

void ModelDerivatives(const ModelConstants& k, double t, const double* y, const double* trend, int m, double* dydt) {
    const double *P = y, *S = y + m, *M = y + 2 * m, *O = y + 3 * m, *T = y + 4 * m, *C = y + 5 * m,
                 *L = y + 6 * m;
    const bool contact = std::sin(t * std::numbers::pi / 5) > 0.5;
    const double ageing = 1 - std::exp(-0.03 * t);
    for (int a = 1; a <= m; ++a) {
        const int j = a - 1;
        const double impulse = t >= 5 ? 0 : a == 1 ? 0.001 * t : a == 2 ? 0.01 : 0;
        const double rising = Step(Sign(trend[j]));
        double kpw = 0, ksw = 0, kmw = 0, ksm = 0, won = 0, lost = 0, kpt = 0, kmtc = 0, kptIn = 0, kmt = 0,
               kmc = 0, ccIn = 0, ccOut = 0;
        for (int i = 1; i <= m; ++i) {
            const int n = i - 1;
            kpt = kpt + k.KPt[a][i];
            kmtc = (k.KMt[a][i] * T[n] + kmtc) + k.KMc[a][i] * C[n];
            kptIn = kptIn + k.KPt[i][a] * P[n];
            kmt = kmt + k.KMt[a][i];
            kmc = kmc + k.KMc[a][i];
            if (i == a) continue;
            ccIn = ccIn + k.KCc[i][a] * C[n];
            ccOut = ccOut + k.KCc[a][i] * C[j];
            if (!contact) continue;
            kpw = kpw + k.KPw[a][i] * P[j];
            ksw = ksw + k.KSw[a][i] * S[j];
            kmw = kmw + k.KMw[a][i] * M[j];
            ksm = (k.KSw[a][i] * S[j] + ksm) + k.KMw[a][i] * M[j];
            won = won + k.KOwop[a][i] * Step(M[j] - M[n]) * Step(P[j] - P[n]) * Step(O[j] - O[n]) *
                            Step(T[j] - T[n]) * O[n];
            lost = lost + k.KOwom[a][i] * Step(M[n] - M[j]) * Step(P[n] - P[j]) * Step(O[n] - O[j]) *
                              Step(T[n] - T[j]) * O[j];
        }
        const double p = P[j], s = S[j], mm = M[j], o = O[j], c = C[j], l = L[j];
        dydt[j] = p * 0.005 + k.KPii[a] * impulse + k.KPm[a] * rising * Step(p - k.P0[a]) * mm +
                  k.KPsp[a] * rising * Step(p - k.P0[a]) * s - k.KPo[a] * Step(k.KPo[a]) * Step(p) * p - kpw -
                  k.KPe[a] * 1 * p - k.KPp[a] * ageing * p - k.KPsm[a] * Step(t - 600) * Step(k.P0[a] - p) * s -
                  k.KPl[a] * p - k.KPc[a] * p - p * kpt;
        dydt[m + j] = k.KSii[a] * impulse - k.KPsp[a] * rising * s - ksw + Step(t - 600) * 0.005 * mm;
        dydt[2 * m + j] = k.KMii[a] * impulse + kmtc - k.KPm[a] * rising * mm - kmw -
                          k.KMo[a] * Step(k.O0[a] - o) * Step(600 - t) * mm - k.KMl[a] * mm -
                          Step(t - 600) * 0.01 * mm;
        dydt[3 * m + j] = k.KPo[a] * Step(k.KPo[a]) * Step(p) * p +
                          k.KMo[a] * Step(k.O0[a] - o) * Step(600 - t) * mm + kpw + ksm + won + k.KLo[a] * l -
                          lost - k.KOm[a] * Step(o - k.O1[a]) * Step(t - 600) * o -
                          k.KOt1[a] * Step(o - k.O1[a]) * o - k.KOc1[a] * o - k.KOt2[a] * 1 * o -
                          k.KOc2[a] * 1 * o;
        dydt[4 * m + j] = kptIn + k.KOt1[a] * Step(o - k.O1[a]) * o - k.KOt2[a] * 1 * o - T[j] * kmt;
        dydt[5 * m + j] = k.KPc[a] * p + (1 - rising) * ccIn * Step(p - k.P0[a]) * Step(t - 600) +
                          k.KOc1[a] * o + k.KLc[a] * l - k.KOc2[a] * 1 * o - c * kmc - ccOut;
        dydt[6 * m + j] = k.KPl[a] * p + k.KMl[a] * mm - k.KLo[a] * l - k.KLc[a] * l;
    }
}
