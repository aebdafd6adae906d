/*
 * Turns a model's constants into a Python dict and back, and compares two sets of constants. All
 * three operations walk the same key table, where a key's kind decides which member pointer
 * (vector, matrix or scalar) is followed, or that m itself is meant. Reading back checks the dict
 * as a whole first, then each value before it is stored; a refusal leaves as a Python exception
 * and no constants are returned. The two conversions work on Python objects and need the
 * interpreter lock; the comparison reads plain numbers alone.
 */
#include "model_values.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "batch/csv_rows.h"
#include "constants/constant_keys.h"

namespace py = pybind11;

namespace {

constexpr int MaxStoredM = 255;  // m is kept in 8 bits, as the constants file sets it

// Since this never returns, the callers test a shape in one line and go on below as if the value
// fits. The message shows the refused value by its repr, so a text can be told from a number.
[[noreturn]] void RefuseShape(const ConstantKey& key, const char* shape, const py::handle& value) {
    throw py::type_error(std::string("a pickled model's ") + key.name + " is " + shape + ", not " +
                         py::repr(value).cast<std::string>());
}

// One number of the state: a float (or int) that a model can hold, in --set's words when not.
double StateNumber(const py::handle& value, const ConstantKey& key, const std::string& entry) {
    // Tested before the cast, so that a text, None or a list is refused as a TypeError that names
    // the key.
    if (!py::isinstance<py::float_>(value) && !py::isinstance<py::int_>(value)) RefuseShape(key, "numbers", value);
    const double number = py::cast<double>(value);
    // Infinities and NaN pass the type test above, as they are Python floats, so they are caught
    // here by value.
    if (!std::isfinite(number)) {
        const std::string text = ShortestText(number);
        throw py::value_error(entry + "=" + text + ": '" + text + "' is not a number");
    }
    return number;
}

// The `MaxEthnoses` items of a tuple or list, else TypeError naming what it should be.
py::sequence Entries(const py::handle& value, const ConstantKey& key, const char* shape) {
    // Only a real tuple or list will do: a text of eight characters also has a length and items,
    // and would otherwise get past the length test.
    if (!py::isinstance<py::tuple>(value) && !py::isinstance<py::list>(value)) RefuseShape(key, shape, value);
    // The borrow adds a reference, so the sequence returned stays alive on its own.
    const auto entries = py::reinterpret_borrow<py::sequence>(value);
    if (py::len(entries) != MaxEthnoses) RefuseShape(key, shape, value);
    return entries;
}

// The model counts its entries from 1 and Python from 0, so vector[1] goes to entries[0] and
// vector[8] to entries[7].
py::tuple VectorState(const EthnosVector& vector) {
    py::tuple entries(MaxEthnoses);
    for (int e = 1; e <= MaxEthnoses; ++e) entries[e - 1] = py::float_(vector[e]);
    return entries;
}

}  // namespace

py::dict ConstantsState(const ModelConstants& constants) {
    py::dict state;
    for (const ConstantKey& key : ConstantKeyTable()) {
        switch (key.kind) {
            case ConstantKind::Vector: state[key.name] = VectorState(constants.*(key.vector)); break;
            // A tuple of row tuples, the outer index shifted by one as in VectorState.
            case ConstantKind::Matrix: {
                py::tuple rows(MaxEthnoses);
                for (int row = 1; row <= MaxEthnoses; ++row) {
                    rows[row - 1] = VectorState((constants.*(key.matrix))[row]);
                }
                state[key.name] = rows;
                break;
            }
            case ConstantKind::EthnosCount: state[key.name] = py::int_(constants.m); break;
            case ConstantKind::Scalar: state[key.name] = py::float_(constants.*(key.scalar)); break;
        }
    }
    return state;
}

ModelConstants ConstantsOfState(const py::handle& given) {
    if (!py::isinstance<py::dict>(given)) {
        throw py::type_error("a pickled model is a dict of its constants, not " + py::repr(given).cast<std::string>());
    }
    const auto state = py::reinterpret_borrow<py::dict>(given);
    const size_t keys = ConstantKeyTable().size();
    // An equal count, with each table key looked up below, also rules out unknown keys: one extra
    // key would have to take the place of a missing one, which the look-up then names.
    if (py::len(state) != keys) {
        throw py::type_error("a pickled model holds its " + std::to_string(keys) + " constants, not " +
                             std::to_string(py::len(state)) + " entries");
    }
    // Filled in locally, so a value refused halfway leaves the caller with no half-read constants.
    ModelConstants constants;
    for (const ConstantKey& key : ConstantKeyTable()) {
        if (!state.contains(key.name)) throw py::type_error(std::string("a pickled model lacks ") + key.name);
        // A borrowed handle: the dict, held by `state`, keeps the value alive while it is read.
        const py::handle value = state[key.name];
        const std::string name = key.name;
        switch (key.kind) {
            case ConstantKind::Vector: {
                const py::sequence entries = Entries(value, key, "a tuple of 8 numbers");
                for (int e = 1; e <= MaxEthnoses; ++e) {
                    // The name counts from 1 as the model does: the item entries[2] is stored at
                    // [3] and is called [3] in a message.
                    const std::string entry = name + "[" + std::to_string(e) + "]";
                    (constants.*(key.vector))[e] = StateNumber(entries[e - 1], key, entry);
                }
                break;
            }
            case ConstantKind::Matrix: {
                const py::sequence rows = Entries(value, key, "8 rows of 8 numbers");
                for (int row = 1; row <= MaxEthnoses; ++row) {
                    // Each row passes the same test as the outer sequence, so a matrix with one
                    // short row is refused, and the message then shows that row rather than the
                    // whole matrix.
                    const py::sequence entries = Entries(rows[row - 1], key, "8 rows of 8 numbers");
                    for (int column = 1; column <= MaxEthnoses; ++column) {
                        (constants.*(key.matrix))[row][column] = StateNumber(entries[column - 1], key,
                                                                             name + "[" + std::to_string(row) + "," +
                                                                                 std::to_string(column) + "]");
                    }
                }
                break;
            }
            case ConstantKind::EthnosCount: {
                // Python's bool is a subclass of int, so True would pass the first test and be
                // read as m = 1 without the second.
                if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value)) {
                    RefuseShape(key, "a whole number", value);
                }
                const py::int_ m = py::reinterpret_borrow<py::int_>(value);
                // Compared as Python integers, which have no upper limit: a huge value such as
                // 2**80 gets this message instead of failing in the cast to int below.
                if (m < py::int_(0) || m > py::int_(MaxStoredM)) {
                    throw py::value_error("a pickled model's m is a whole number from 0 to 255, not " +
                                          py::repr(value).cast<std::string>());
                }
                // The range test above makes the narrowing exact: 255 still fits the 8 bits, while
                // 256 would have wrapped to 0.
                constants.m = static_cast<uint8_t>(m.cast<int>());
                break;
            }
            case ConstantKind::Scalar: constants.*(key.scalar) = StateNumber(value, key, name); break;
        }
    }
    return constants;
}

// Stops at the first difference. Vectors and matrices are compared over all their entries and not
// just the first m, so two models that differ only past m count as different.
bool SameConstants(const ModelConstants& a, const ModelConstants& b) {
    // Comparing the bits rather than using == makes the test agree with an exact copy: a NaN
    // equals itself when its bits are the same, which == would deny.
    const auto same = [](double x, double y) { return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y); };
    for (const ConstantKey& key : ConstantKeyTable()) {
        switch (key.kind) {
            case ConstantKind::Vector:
                for (int e = 1; e <= MaxEthnoses; ++e) {
                    if (!same((a.*(key.vector))[e], (b.*(key.vector))[e])) return false;
                }
                break;
            case ConstantKind::Matrix:
                for (int row = 1; row <= MaxEthnoses; ++row) {
                    for (int column = 1; column <= MaxEthnoses; ++column) {
                        if (!same((a.*(key.matrix))[row][column], (b.*(key.matrix))[row][column])) return false;
                    }
                }
                break;
            case ConstantKind::EthnosCount:
                if (a.m != b.m) return false;
                break;
            case ConstantKind::Scalar:
                if (!same(a.*(key.scalar), b.*(key.scalar))) return false;
                break;
        }
    }
    return true;
}
