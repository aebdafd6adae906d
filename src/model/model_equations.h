#pragma once
// The model's equations: the time derivative of each of the seven variables of an
// ethnos, from the working state and the constants, and the auxiliary functions they
// use. Every rate is its first term, then each further term added or subtracted in
// turn; products are formed left to right and sums start from zero and add i = 1..m in
// turn, because the results are compared with other implementations in the last bits.
// The functions are pure: they read the model handed to them and write nothing else.
//
// The seven rates of an ethnos share most of their products and sums, so they are
// computed together in one pass (EvaluateRates); RateP..RateL each take their own rate
// out of that pass for the working state. A run evaluates the pass on its own trial
// values, with the time terms taken once for each stage time and the row sums once a run.

#include <cstdint>

#include "model/model_data.h"
#include "model/model_terms.h"  // Sign, Step, EthnosFactor, TimeTerms, RowSums

double StartImpulse(const ModelState& state, uint8_t a);  // ethnos 1: 0.001 t, ethnos 2: 0.01, while t < 5; else 0
bool InContact(const ModelState& state, uint8_t a, uint8_t i);  // sin(t pi / 5) > 0.5, for every pair

double RateP(const Model& model, uint8_t a);  // Passionarians
double RateS(const Model& model, uint8_t a);  // Subpassionarians
double RateM(const Model& model, uint8_t a);  // Harmonius people
double RateO(const Model& model, uint8_t a);  // State
double RateT(const Model& model, uint8_t a);  // Science
double RateC(const Model& model, uint8_t a);  // Art
double RateL(const Model& model, uint8_t a);  // Landscape

extern const OneBased<RateFunction, VariableCount> RateTable;  // RateP..RateL in curve order

TimeTerms TimeTermsAt(double t);                                  // the time terms at model time t
RowSums ConstantRowSums(const ModelConstants& constants, int m);  // the row sums of the constants, i = 1..m
// rates[v][a] := the rate of variable v of ethnos a, for a = 1..m, from `values` (a
// state in [variable][ethnos]) at the given time terms, trends and row sums.
void EvaluateRates(const ModelConstants& constants, const VariableTable& values, const TimeTerms& time,
                   const EthnosVector& trend, const RowSums& sums, int m, VariableTable& rates);
// The same with m fixed at compile time (m = 0..8), for a run's step laid out for its m.
template <int m>
void EvaluateRatesOf(const ModelConstants& constants, const VariableTable& values, const TimeTerms& time,
                     const EthnosVector& trend, const RowSums& sums, VariableTable& rates);
