#include "model/model_data.h"

#include <algorithm>

ModelConstants Constants;
ModelState State;

const OneBased<const char*, CurveCount> CurveNames = {{
    "Passionarians", "Subpassionarians", "Harmonius people", "State", "Science", "Art",
    "Landscape", "Pass. intensity",
}};

int EthnosInUse() { return std::min<int>(Constants.m, MaxEthnoses); }

EthnosVector& StateTable(int variable) {
    static EthnosVector* const table[VariableCount] = {&State.P, &State.S, &State.M, &State.O,
                                                &State.T, &State.C, &State.L};
    assert(variable >= 1 && variable <= VariableCount && "StateTable takes variables 1..7");
    return *table[variable - 1];
}

EthnosVector& InitialValues(int variable) {
    static EthnosVector* const table[VariableCount] = {
        &Constants.InitP, &Constants.InitS, &Constants.InitM, &Constants.InitO,
        &Constants.InitT, &Constants.InitC, &Constants.InitL};
    assert(variable >= 1 && variable <= VariableCount && "InitialValues takes variables 1..7");
    return *table[variable - 1];
}

void ResetModelData() {
    Constants = ModelConstants{};
    State = ModelState{};
}
