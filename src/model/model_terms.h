#pragma once
// What the rates are made of besides the state: the gates (Step, Sign), the time terms
// and the row sums of the constants, and the tables of the rate code for a number type
// (double for a run, a lane vector for a group of runs, model/lane_numbers.h).

#include <cstdint>

#include "model/model_data.h"

inline double Sign(double x) {  // -1, 0 or +1
    if (x < 0) return -1;
    if (x > 0) return 1;
    return 0;
}
inline double Step(double x) { return x >= 0 ? 1 : 0; }  // 1 for x >= 0, else 0 (gates open at equality)
inline double EthnosFactor(uint8_t) { return 1; }        // 1 for every ethnos
// A value of a table read into a local of its own: x itself. For a lane vector (Loaded in
// model/lane_numbers.h) one load of the whole vector, where a copy of it as a struct goes
// through the stack in halves and stalls the load that reads it whole.
inline double Loaded(double x) { return x; }

// What the rates take from the time alone: the same for every ethnos and every rate.
struct TimeTerms {
    double t = 0;            // the model time they belong to
    bool contact = false;    // InContact: sin(t pi / 5) > 0.5
    double ageing = 0;       // 1 - e^(-0.03 t)
    double late = 0;         // Step(t - 600)
    double early = 0;        // Step(600 - t)
    double rampImpulse = 0;  // StartImpulse of ethnos 1: 0.001 t while t < 5
    double flatImpulse = 0;  // StartImpulse of ethnos 2: 0.01 while t < 5; the others have none
};

// The sums over i = 1..m of row a of KPt, KMt and KMc: they change only with the
// constants, so a run takes them once.
template <class Num>
struct RowSumsOf {
    OneBased<Num, MaxEthnoses> KPt, KMt, KMc;  // entry a: the sum of row a
};
using RowSums = RowSumsOf<double>;

// The tables of the rate code for a number type (double, or a lane vector of a group).
template <class Num>
using EthnosVectorOf = OneBased<Num, MaxEthnoses>;
template <class Num>
using TableOf = OneBased<EthnosVectorOf<Num>, VariableCount>;  // [variable 1..7][ethnos 1..8]
