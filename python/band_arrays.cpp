/*
 * Fills a Python dict with NumPy arrays from a batch's band table: the times first, then, for each
 * held column, one array per level, its numbers taken row by row from BandValue.
 */
#include "band_arrays.h"

#include <pybind11/numpy.h>

#include <cmath>
#include <limits>
#include <string>

#include "batch/csv_rows.h"

namespace py = pybind11;

py::dict BandArrays(const BandTable& table, const std::vector<BandLevel>& levels) {
    const auto rows = static_cast<py::ssize_t>(table.times.size());
    py::dict bands;
    bands["t"] = py::array_t<double>(rows, table.times.data());
    const std::vector<std::string> names = CurveColumnNames(table.m);
    for (size_t held = 0; held < table.columns.size(); ++held) {
        for (size_t level = 0; level < levels.size(); ++level) {
            py::array_t<double> column(rows);
            double* into = column.mutable_data();
            for (size_t row = 0; row < table.times.size(); ++row) {
                const double value = BandValue(table, row, held, level);
                // As --bands writes it: a level that is not a real number is left empty.
                into[row] = std::isfinite(value) ? value : std::numeric_limits<double>::quiet_NaN();
            }
            // BandValue takes the position held, but the name needs the column number stored
            // there, so names is indexed by table.columns[held], giving keys such as P1_p5.
            bands[py::str(names[static_cast<size_t>(table.columns[held])] + "_" + levels[level].name)] = column;
        }
    }
    return bands;
}
