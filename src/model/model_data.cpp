/*
 * Turns a variable number into the matching vector of whichever state or constants object the
 * caller passes, through two tables of member pointers. The accessors return references, so
 * writing through a non-const one changes the caller's object.
 */
#include "model/model_data.h"

#include <algorithm>
#include <cassert>

// Entry 8 has no vector behind it: a curve number may be 8 here, but the accessors below stop at
// 7.
const OneBased<const char*, CurveCount> CurveNames = {{
    "Passionarians",
    "Subpassionarians",
    "Harmonius people",
    "State",
    "Science",
    "Art",
    "Landscape",
    "Pass. intensity",
}};

namespace {

// The members P..L of the state and InitP..InitL of the constants, in curve order.
constexpr EthnosVector ModelState::*StateMembers[VariableCount] = {
    &ModelState::P, &ModelState::S, &ModelState::M, &ModelState::O, &ModelState::T, &ModelState::C, &ModelState::L};
// Must keep the order of StateMembers, since one number indexes both: 4 gives O there and InitO
// here.
constexpr EthnosVector ModelConstants::*InitialValueMembers[VariableCount] = {
    &ModelConstants::InitP, &ModelConstants::InitS, &ModelConstants::InitM, &ModelConstants::InitO,
    &ModelConstants::InitT, &ModelConstants::InitC, &ModelConstants::InitL};

}  // namespace

// m = 9 gives 8, so loops up to the result stay inside the vectors; m = 0 stays 0.
int EthnosInUse(const ModelConstants& constants) { return std::min<int>(constants.m, MaxEthnoses); }

EthnosVector& StateTable(ModelState& state, int variable) {
    assert(variable >= 1 && variable <= VariableCount && "StateTable takes variables 1..7");
    // The table counts from 0: variable 3 reads entry 2, M.
    return state.*StateMembers[variable - 1];
}

const EthnosVector& StateTable(const ModelState& state, int variable) {
    assert(variable >= 1 && variable <= VariableCount && "StateTable takes variables 1..7");
    return state.*StateMembers[variable - 1];
}

EthnosVector& InitialValues(ModelConstants& constants, int variable) {
    assert(variable >= 1 && variable <= VariableCount && "InitialValues takes variables 1..7");
    return constants.*InitialValueMembers[variable - 1];
}

const EthnosVector& InitialValues(const ModelConstants& constants, int variable) {
    assert(variable >= 1 && variable <= VariableCount && "InitialValues takes variables 1..7");
    return constants.*InitialValueMembers[variable - 1];
}
