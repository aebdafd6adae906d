#pragma once
// What the module hands to Python: the curves' columns as a dict of numpy arrays (the
// numbers moved, not copied), and the module's exception and warning classes.

#include <pybind11/pybind11.h>

#include <string>

#include "curve_columns.h"

constexpr const char* RunColumn = "run";  // the first column of a batch: 1, 2, ...

struct ModuleErrors {
    pybind11::object reportWarning;       // ethnosim.ReportWarning, a UserWarning
    pybind11::object runOverflow;         // ethnosim.RunOverflow, an ArithmeticError
    pybind11::object runOverflowWarning;  // ethnosim.RunOverflowWarning, a RuntimeWarning
};

// Makes the classes and adds them to `module`.
ModuleErrors AddModuleErrors(pybind11::module_& module);
// {name: numpy array} in the columns' order (int64 for the run column, else float64);
// the columns are left empty.
pybind11::dict ColumnsDict(CurveColumns& columns);
// The same from one block: the arrays are views of the block, which they keep.
pybind11::dict ColumnsDict(CurveBlock&& block);
// Issues a warning of `category` with `message`; a warning turned into an error raises.
void Warn(const pybind11::object& category, const std::string& message);
