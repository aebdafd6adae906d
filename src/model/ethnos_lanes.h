#pragma once
// The constants of one run laid out for its ethnoses in lanes: ethnos a in lane a - 1 of
// a vector, so that the rates of all m ethnoses are one pass of vector operations
// (model/ethnos_lanes_rates.h, simulation/ethnos_lanes.h). A constant of each ethnos is
// one row of lanes; a matrix is a row of lanes for each i, as the sums over i read it
// for every ethnos a at once: column i (lane a holds [a][i]) or row i (lane a holds [i][a]).
// Lanes beyond m hold 0, so that they compute zeros and nothing slow.

#include <cstring>

#include "model/model_data.h"
#include "model/model_terms.h"

// Ethnoses First + 1 .. First + W of a run at once, each in its lane of a vector Num of W
// lanes (model/lane_numbers.h, model/lane_pair.h): what the rate code takes where it takes
// an ethnos a. A run of more ethnoses than the vector unit's registers hold is made one
// register's block of them at a time (First = 0, 4 with AVX2), so that the rates' terms of
// one block stay in registers.
template <class Num, int First = 0>
struct EthnosLanes {};

// A value of each ethnos, ethnos a in lanes[a - 1]; read as the first lanes of a vector.
struct alignas(64) LaneDoubles {
    double lanes[MaxEthnoses] = {};

    template <class Num, int First>
    [[gnu::always_inline]] Num operator[](EthnosLanes<Num, First>) const {  // the vector of those ethnoses' values
        static_assert(First + sizeof(Num) / sizeof(double) <= MaxEthnoses, "a vector of at most 8 ethnoses");
        return LoadLanesFrom(static_cast<Num*>(nullptr), lanes + First);  // model/lane_pair.h
    }
};

// The names of ModelConstants that the rates read, each a row of lanes.
struct EthnosLanesConstants {
    int m = 0;  // ethnoses in lanes 0..m-1
    LaneDoubles KPii, KPm, KPsp, KPsm, KPo, KPe, KPp, KPl, KPc, KSii, KMii, KMo, KMl, KOm, KOt1, KOt2, KOc1, KOc2, KLo,
        KLc, P0, O0, O1;
    // [i]: column i of the matrix (lane a: [a][i])
    OneBased<LaneDoubles, MaxEthnoses> KMtColumns, KMcColumns, KCcColumns, KSwColumns, KMwColumns, KPwColumns,
        KOwopColumns, KOwomColumns;
    OneBased<LaneDoubles, MaxEthnoses> KPtRows, KCcRows;  // [i]: row i of the matrix (lane a: [i][a])
    struct {
        LaneDoubles KPt, KMt, KMc;  // lane a: the sum of row a over i = 1..m (RowSums)
    } Sums;
};

// A run's step with its ethnoses in lanes (simulation/ethnos_lanes.h): the working state's
// P..L, t, PRate and (when every new value is real) PTrend, and the state at the step's
// start into `stepStart`, for ethnoses 1..m; true when every new value is real.
using EthnosLanesStep = bool (*)(const EthnosLanesConstants& constants, ModelState& state, TimeTerms& endTerms,
                                 TableOf<double>& stepStart);

// The constants of ethnoses 1..m (m = 0..8) in their lanes, the row sums as ConstantRowSums takes them.
void LoadEthnosLanesConstants(const ModelConstants& constants, int m, EthnosLanesConstants& lanes);
