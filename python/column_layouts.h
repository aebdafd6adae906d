#pragma once
// The columns of run() and sweep() in the layouts a caller may ask for besides the dict
// of long columns (a row per row of every run): a batch laid out wide, one row per run,
// and either as a pandas DataFrame. pandas is imported only when a DataFrame is asked
// for, so that the module itself needs numpy alone.

#include <pybind11/pybind11.h>

#include <cstddef>

// pandas.DataFrame(columns), the columns in their order; ImportError naming the Debian
// package where pandas cannot be imported.
pybind11::object DataFrameOf(const pybind11::dict& columns);
// A batch's long columns (run, then `leading` - 1 swept entries, then t, P1, ...) laid
// out by run: run and the swept entries one value per run, shape (runs,); every curve
// shape (runs, rows), a run's row k in column k, NaN past the last row of a run that
// ended early (an overflow).
pybind11::dict WideColumns(const pybind11::dict& columns, size_t leading);
