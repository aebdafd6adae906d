/*
 * Hands C++ results to Python: columns of numbers become numpy arrays, and the module's exception
 * and warning classes are created and registered. Each array refers to a capsule that owns the C++
 * memory, so the numbers live until the last array using them is gone. All of it works on Python
 * objects, so the caller must hold the interpreter lock.
 */
#include "python_results.h"

#include <pybind11/numpy.h>

#include <utility>
#include <vector>

namespace py = pybind11;

namespace {

// A class of the module made by the interpreter's own call, so that it is a true
// subclass of `base` that Python code can catch and filter.
py::object NewClass(const char* name, const char* doc, PyObject* base) {
    // The name must have the form module.class, from which Python takes the new class's module.
    // The call returns a new reference, which the steal below takes over without adding another.
    PyObject* type = PyErr_NewExceptionWithDoc(name, doc, base, nullptr);
    if (type == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(type);
}

// The column as a numpy array that owns its numbers.
py::array ColumnArray(std::vector<double>&& column) {
    // Moved to the heap because the array outlives this call; the move hands over the buffer
    // without copying the numbers.
    auto* owned = new std::vector<double>(std::move(column));
    py::capsule owner(owned, [](void* numbers) { delete static_cast<std::vector<double>*>(numbers); });
    // Passing the owner as the base makes numpy use the memory in place; without a base pybind11
    // would copy it.
    return py::array_t<double>(static_cast<py::ssize_t>(owned->size()), owned->data(), owner);
}

}  // namespace

// Each class is held twice, by the module's attribute and by the returned struct, so C++ code can
// go on raising it even if Python code deletes the attribute.
ModuleErrors AddModuleErrors(py::module_& module) {
    ModuleErrors errors;
    errors.reportWarning = NewClass(
        "ethnosim.ReportWarning",
        "A report about a line of the constants file, as the program shows it before its screen\n"
        "opens (\"Line No 7: Wrong constant KPx\"). The line is read as the program reads it.",
        PyExc_UserWarning);
    errors.runOverflow = NewClass("ethnosim.RunOverflow",
                                  "A run stopped by a value too large for the arithmetic.\n\n"
                                  "Attributes:\n"
                                  "    time: the end time of the step where a value left the real range.\n"
                                  "    rows: the curves up to the step before it, as run() returns them.",
                                  PyExc_ArithmeticError);
    errors.runOverflowWarning = NewClass(
        "ethnosim.RunOverflowWarning",
        "A run of sweep() or runs() stopped by a value too large for the arithmetic\n"
        "(\"Overflow at t = 412.5 in run 7\"); its rows end before that step, the other runs go on.",
        PyExc_RuntimeWarning);
    module.attr("ReportWarning") = errors.reportWarning;
    module.attr("RunOverflow") = errors.runOverflow;
    module.attr("RunOverflowWarning") = errors.runOverflowWarning;
    return errors;
}

py::dict ColumnsDict(CurveColumns& columns) {
    py::dict curves;
    for (size_t k = 0; k < columns.names.size(); ++k) {
        py::array column = ColumnArray(std::move(columns.values[k]));
        // The run numbers are whole numbers, as --sweep writes them.
        if (columns.names[k] == RunColumn) column = column.attr("astype")("int64");
        curves[py::str(columns.names[k])] = column;
    }
    // The vectors were moved from one by one above, so only their shells are dropped here.
    columns.values.clear();
    return curves;
}

py::dict ColumnsDict(CurveBlock&& block) {
    auto* owned = new CurveBlock(std::move(block));
    // One capsule serves all the arrays, so keeping a single column keeps the whole block in
    // memory.
    py::capsule owner(owned, [](void* numbers) { delete static_cast<CurveBlock*>(numbers); });
    py::dict curves;
    for (size_t k = 0; k < owned->names.size(); ++k) {
        // Columns start `capacity` numbers apart but show only `rows` of them: with capacity 1000
        // and 600 rows, column 2 begins at number 2000 and ends before 2600.
        curves[py::str(owned->names[k])] = py::array_t<double>(static_cast<py::ssize_t>(owned->rows),
                                                               owned->numbers.get() + k * owned->capacity, owner);
    }
    return curves;
}

void Warn(const py::object& category, const std::string& message) {
    // Stack level 1 places the warning at the Python line now running. A nonzero result means a
    // filter made it an exception, already set, which the throw carries on.
    if (PyErr_WarnEx(category.ptr(), message.c_str(), 1) != 0) throw py::error_already_set();
}
