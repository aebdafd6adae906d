#pragma once
// The model's equations: the time derivative of each of the seven variables of an
// ethnos, from the working state and the constants, and the auxiliary functions they
// use. Every rate is its first term, then each further term added or subtracted in
// turn; products are formed left to right and sums start from zero and add i = 1..m in
// turn, because the results are compared with other implementations in the last bits.
// The functions are pure: they read the model data and write nothing.

#include <cstdint>

#include "model/model_data.h"

double Sign(double x);                  // -1, 0 or +1
double Step(double x);                  // 1 for x >= 0, else 0 (gates open at equality)
double StartImpulse(uint8_t a);         // ethnos 1: 0.001 t, ethnos 2: 0.01, while t < 5; others 0
bool InContact(uint8_t a, uint8_t i);   // sin(t pi / 5) > 0.5, the same for every pair
double EthnosFactor(uint8_t a);         // 1 for every ethnos

double RateP(uint8_t a);  // Passionarians
double RateS(uint8_t a);  // Subpassionarians
double RateM(uint8_t a);  // Harmonius people
double RateO(uint8_t a);  // State
double RateT(uint8_t a);  // Science
double RateC(uint8_t a);  // Art
double RateL(uint8_t a);  // Landscape

extern const OneBased<RateFunction, VariableCount> RateTable;  // RateP..RateL in curve order
