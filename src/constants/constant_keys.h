#pragma once
// The 44 keys of the constants file and what each one sets in the model constants.
// Keys are compared exactly, letter case included.

#include <string_view>

#include "model/model_data.h"

enum class ConstantKind {
    Vector,       // m values on the key line, entries 1..m
    Matrix,       // m rows of m values: row 1 on the key line, rows 2..m on row lines
    EthnosCount,  // the key m: one value, rounded, low 8 bits
    Scalar,       // one value
};

struct ConstantKey {
    const char* name;                              // the key as written in the file
    ConstantKind kind;                             // how many values and where they go
    EthnosVector ModelConstants::* vector;         // for Vector, else nullptr
    EthnosMatrix ModelConstants::* matrix;         // for Matrix, else nullptr
    double ModelConstants::* scalar;               // for Scalar, else nullptr
};

const ConstantKey* FindConstantKey(std::string_view key);  // nullptr for no such key
