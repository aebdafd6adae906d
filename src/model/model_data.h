#pragma once
// The model data: ethnos count, constants, initial values and the working state of up
// to eight ethnoses, each with seven variables in curve order P S M O T C L.
// Every array below is indexed from 1 (ethnos 1..8, variable 1..7, curve 1..8).

#include <cstdint>

#include "platform/arrays/one_based.h"

constexpr int MaxEthnoses = 8;    // room in every vector and matrix
constexpr int VariableCount = 7;  // P, S, M, O, T, C, L
constexpr int CurveCount = 8;     // the seven variables and "Pass. intensity"

using EthnosVector = OneBased<double, MaxEthnoses>;           // one real per ethnos
using EthnosMatrix = OneBased<EthnosVector, MaxEthnoses>;     // [row][column]
using VariableTable = OneBased<EthnosVector, VariableCount>;  // [variable 1..7][ethnos 1..8]

// Everything the constants file sets; all zero at program start except m = 2.
struct ModelConstants {
    uint8_t m = 2;  // EthnosCount: ethnoses taking part
    // EthnosVector constants, in the order of the key table
    EthnosVector KPii, KPm, KPsp, KPsm, KPo, KPe, KPp, KPl, KPc, KSii, KMii, KMo, KMl, KMp, KOm, KOt1, KOt2, KOc1, KOc2,
        KLo, KLc, P0, O0, O1;
    // EthnosMatrix constants
    EthnosMatrix KPw, KPt, KSw, KMt, KMc, KMw, KOwop, KOwom, KCc;
    // initial values of P..L (keys P S M O T C L) and the start trend
    EthnosVector InitP, InitS, InitM, InitO, InitT, InitC, InitL, dP;
    double Nn = 0;  // growth per unit of time of the Pass. intensity reference
    double n0 = 0;  // that reference at time 0
};

// The working state that a run initialises and advances (ModelState).
struct ModelState {
    EthnosVector P, S, M, O, T, C, L;  // current values (a stage's trial values during a stage)
    double t = 0;                      // model time
    double h = 0;                      // time step
    EthnosVector PRate;                // RateP at the start of the current step
    EthnosVector PTrend;               // the P trend that the rates see
};

// A model: its constants and the working state that a run advances. A model is a value;
// two of them (a sweep's runs, a run kept for comparison) never share anything.
struct Model {
    ModelConstants Constants;
    ModelState State;
};

// A rate function: the time derivative of one variable of ethnos a (1..m) of a model.
using RateFunction = double (*)(const Model& model, uint8_t a);

extern const OneBased<const char*, CurveCount> CurveNames;  // display names in curve order

int EthnosInUse(const ModelConstants& constants);           // m, at most the 8 ethnoses the model holds
EthnosVector& StateTable(ModelState& state, int variable);  // current-value vector of variable 1..7 (P..L)
const EthnosVector& StateTable(const ModelState& state, int variable);
EthnosVector& InitialValues(ModelConstants& constants, int variable);  // InitP..InitL of variable 1..7
const EthnosVector& InitialValues(const ModelConstants& constants, int variable);
