#pragma once
// The 44 keys of the constants file and what each one sets in the model constants.
// Keys are compared exactly, letter case included.

#include <span>
#include <string_view>

#include "model/model_data.h"

enum class ConstantKind {
    Vector,       // m values on the key line, entries 1..m
    Matrix,       // m rows of m values: row 1 on the key line, rows 2..m on row lines
    EthnosCount,  // the key m: one value, rounded, low 8 bits
    Scalar,       // one value
};

struct ConstantKey {
    const char* name;                      // the key as written in the file
    ConstantKind kind;                     // how many values and where they go
    EthnosVector ModelConstants::*vector;  // for Vector, else nullptr
    EthnosMatrix ModelConstants::*matrix;  // for Matrix, else nullptr
    double ModelConstants::*scalar;        // for Scalar, else nullptr
};

const ConstantKey* FindConstantKey(std::string_view key);  // nullptr for no such key
// One number of the constants that `key` sets: entry `row` of a vector, [row][column] of a
// matrix, the number itself of a scalar (row and column unused). Not for m.
double& ConstantNumber(ModelConstants& constants, const ConstantKey& key, int row, int column);
double ConstantNumber(const ModelConstants& constants, const ConstantKey& key, int row, int column);
std::span<const ConstantKey> ConstantKeyTable();  // the 44 keys: the vectors, the matrices, P..dP, m, Nn, n0
// The key that a word which is none of them was most likely meant to be: the nearest by
// the edits that turn one into the other (a character put in, left out, changed, or two
// neighbours swapped), letter case aside, at most 2 edits and at most one per two
// characters of the word; the first of the table among equally near ones. nullptr when
// no key is that near ("x" is no misspelt "P").
const ConstantKey* NearestConstantKey(std::string_view word);
