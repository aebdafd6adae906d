/*
 * Reshapes finished columns for the caller. DataFrameOf imports pandas at the moment of the call
 * and passes the dict on; WideColumns finds where each run begins from the run numbers, then goes
 * through the columns in dict order, cutting the leading ones to one value per run and laying the
 * others out as a matrix with a row per run.
 */
#include "column_layouts.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "python_results.h"

namespace py = pybind11;

py::object DataFrameOf(const py::dict& columns) {
    py::module_ pandas;
    try {
        pandas = py::module_::import("pandas");
    } catch (py::error_already_set& missing) {
        // Other errors raised while pandas loads pass through unchanged; only an ImportError,
        // subclasses included, becomes the message below.
        if (!missing.matches(PyExc_ImportError)) throw;
        const std::string interpreter = py::module_::import("sys").attr("executable").cast<std::string>();
        throw py::import_error("frame=True needs pandas, and " + (interpreter.empty() ? "this Python" : interpreter) +
                               " cannot import it (" + py::str(missing.value()).cast<std::string>() +
                               "): install it (Debian's python3-pandas), or leave frame out for a dict of arrays");
    }
    return pandas.attr("DataFrame")(columns);
}

py::dict WideColumns(const py::dict& columns, size_t leading) {
    const auto runNumbers = py::array_t<int64_t, py::array::c_style | py::array::forcecast>(
        py::reinterpret_borrow<py::object>(columns[RunColumn]));
    const auto numbers = runNumbers.unchecked<1>();
    const auto rows = static_cast<size_t>(numbers.shape(0));
    // Where each run's rows begin, and the most rows a run has.
    std::vector<py::ssize_t> starts;
    size_t longest = 0;
    for (size_t row = 0; row < rows; ++row) {
        const auto at = static_cast<py::ssize_t>(row);
        // A change of number starts a run, so a run's rows must be adjacent. Numbers 1 1 1 2 2
        // give starts 0 and 3 and longest 3; with no rows, starts stays empty and the curves get
        // shape (0, 0).
        if (row == 0 || numbers(at) != numbers(at - 1)) starts.push_back(at);
        longest = std::max(longest, row + 1 - static_cast<size_t>(starts.back()));
    }
    const auto runs = static_cast<py::ssize_t>(starts.size());
    const py::array_t<py::ssize_t> startIndex(runs, starts.data());
    py::dict wide;
    size_t index = 0;
    for (const auto [name, column] : columns) {
        if (index++ < leading) {
            wide[name] = column.attr("__getitem__")(startIndex);  // its dtype kept: run stays int64
            continue;
        }
        const auto values = py::array_t<double, py::array::c_style | py::array::forcecast>(
                                py::reinterpret_borrow<py::object>(column))
                                .unchecked<1>();
        py::array_t<double> laidOut({runs, static_cast<py::ssize_t>(longest)});
        auto out = laidOut.mutable_unchecked<2>();
        for (py::ssize_t run = 0; run < runs; ++run) {
            const py::ssize_t first = starts[static_cast<size_t>(run)];
            const py::ssize_t end = run + 1 < runs ? starts[static_cast<size_t>(run + 1)]
                                                   : static_cast<py::ssize_t>(rows);
            for (py::ssize_t k = 0; k < static_cast<py::ssize_t>(longest); ++k) {
                // The bound is tested before the read: with starts 0 and 3 and 5 rows, the second
                // run ends at 5, so k = 2 gives 3 + 2 = 5 and NaN.
                out(run, k) = first + k < end ? values(first + k) : std::numeric_limits<double>::quiet_NaN();
            }
        }
        wide[name] = laidOut;
    }
    return wide;
}
