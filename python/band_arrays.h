#pragma once
// The percentile bands of a batch (batch/band_table.h) as the module hands them to
// Python: {"t": array, "P1_p5": array, ...}, the columns of --bands's header in its order.

#include <pybind11/pybind11.h>

#include <vector>

#include "batch/band_levels.h"
#include "batch/band_table.h"

// One float64 array a column, NaN where --bands leaves the field empty.
pybind11::dict BandArrays(const BandTable& table, const std::vector<BandLevel>& levels);
