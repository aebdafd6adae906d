/*
 * Gives a Python number as option text, converted by Python's own float(), and tells lists from
 * single values.
 */
#include "value_texts.h"

#include <pybind11/numpy.h>

#include "batch/csv_rows.h"

namespace py = pybind11;

std::string NumberText(const py::handle& value) {
    return ShortestText(py::float_(py::reinterpret_borrow<py::object>(value)));
}

bool IsSequence(const py::handle& value) {
    // Texts and bytes are sequences to Python too, so they are excluded first.
    return !py::isinstance<py::str>(value) && !py::isinstance<py::bytes>(value) &&
           (py::isinstance<py::sequence>(value) || py::isinstance<py::array>(value));
}
