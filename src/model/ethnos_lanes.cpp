/*
 * Copies a run's constants from 1-based vectors and matrices into zero-padded rows of lanes. Each
 * helper clears its target before filling it, so the same lanes can be loaded again with a smaller
 * m and keep no old values. The row sums are computed last and spread like any other vector.
 */
#include "model/ethnos_lanes.h"

#include <cassert>

#include "model/model_equations.h"

namespace {

void Spread(const EthnosVector& values, int m, LaneDoubles& lanes) {
    lanes = {};
    for (int a = 1; a <= m; ++a) lanes.lanes[a - 1] = values[a];
}

// Transposes: with m = 2, columns[1] becomes {[1][1], [2][1], 0, ...}. An i beyond m is only
// cleared.
void SpreadColumns(const EthnosMatrix& matrix, int m, OneBased<LaneDoubles, MaxEthnoses>& columns) {
    for (int i = 1; i <= MaxEthnoses; ++i) {
        columns[i] = {};
        for (int a = 1; a <= m && i <= m; ++a) columns[i].lanes[a - 1] = matrix[a][i];
    }
}

// Keeps the matrix's order: with m = 2, rows[1] becomes {[1][1], [1][2], 0, ...}.
void SpreadRows(const EthnosMatrix& matrix, int m, OneBased<LaneDoubles, MaxEthnoses>& rows) {
    for (int i = 1; i <= MaxEthnoses; ++i) {
        rows[i] = {};
        for (int a = 1; a <= m && i <= m; ++a) rows[i].lanes[a - 1] = matrix[i][a];
    }
}

}  // namespace

void LoadEthnosLanesConstants(const ModelConstants& K, int m, EthnosLanesConstants& lanes) {
    // Spread writes up to lane m - 1, so a larger m would run past the row's end.
    assert(m >= 0 && m <= MaxEthnoses && "the lanes take m = 0..8 ethnoses");
    lanes.m = m;
    Spread(K.KPii, m, lanes.KPii), Spread(K.KPm, m, lanes.KPm), Spread(K.KPsp, m, lanes.KPsp);
    Spread(K.KPsm, m, lanes.KPsm), Spread(K.KPo, m, lanes.KPo), Spread(K.KPe, m, lanes.KPe);
    Spread(K.KPp, m, lanes.KPp), Spread(K.KPl, m, lanes.KPl), Spread(K.KPc, m, lanes.KPc);
    Spread(K.KSii, m, lanes.KSii), Spread(K.KMii, m, lanes.KMii), Spread(K.KMo, m, lanes.KMo);
    Spread(K.KMl, m, lanes.KMl), Spread(K.KOm, m, lanes.KOm), Spread(K.KOt1, m, lanes.KOt1);
    Spread(K.KOt2, m, lanes.KOt2), Spread(K.KOc1, m, lanes.KOc1), Spread(K.KOc2, m, lanes.KOc2);
    Spread(K.KLo, m, lanes.KLo), Spread(K.KLc, m, lanes.KLc);
    Spread(K.P0, m, lanes.P0), Spread(K.O0, m, lanes.O0), Spread(K.O1, m, lanes.O1);
    SpreadColumns(K.KMt, m, lanes.KMtColumns), SpreadColumns(K.KMc, m, lanes.KMcColumns);
    SpreadColumns(K.KCc, m, lanes.KCcColumns), SpreadColumns(K.KSw, m, lanes.KSwColumns);
    SpreadColumns(K.KMw, m, lanes.KMwColumns), SpreadColumns(K.KPw, m, lanes.KPwColumns);
    SpreadColumns(K.KOwop, m, lanes.KOwopColumns), SpreadColumns(K.KOwom, m, lanes.KOwomColumns);
    // KCc is laid out both ways, by column above and by row here.
    SpreadRows(K.KPt, m, lanes.KPtRows), SpreadRows(K.KCc, m, lanes.KCcRows);
    const RowSums sums = ConstantRowSums(K, m);
    Spread(sums.KPt, m, lanes.Sums.KPt), Spread(sums.KMt, m, lanes.Sums.KMt), Spread(sums.KMc, m, lanes.Sums.KMc);
}
