#pragma once
// A model's constants as Python values and back, for pickling (multiprocessing, Dask): every
// number the model holds, the entries past the m in force too, so that the model comes
// back exactly, bit for bit; and the equality of two models, number by number.

#include <pybind11/pybind11.h>

#include "model/model_data.h"

// {"m": int, "KPii": (8 floats), "KPw": (8 rows of 8 floats), ..., "Nn": float, "n0": float}.
pybind11::dict ConstantsState(const ModelConstants& constants);
// The constants of such a dict: TypeError for a key or value of another shape, ValueError
// for a number a model cannot hold (not finite, in --set's words: "KPii[3]=nan: 'nan' is
// not a number"; m outside 0..255).
ModelConstants ConstantsOfState(const pybind11::handle& state);
// Every number the same, bit for bit (so 0.0 and -0.0 differ, as their runs may).
bool SameConstants(const ModelConstants& a, const ModelConstants& b);
