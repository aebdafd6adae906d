/*
 * Lets Python read and write a model's constants by key text. FindModelKey resolves the text to a
 * whole key or to one entry under the m in force, and reading, writing and the membership test all
 * go through it, so they accept the same keys. Whole keys are written by composing a KEY=VALUES
 * text for SetConstant, while a single entry is checked here and stored as a number.
 */
#include "model_mapping.h"

#include <pybind11/numpy.h>

#include <cmath>

#include "batch/csv_rows.h"
#include "constant_access.h"
#include "constants/constant_keys.h"
#include "constants/constant_sweep.h"
#include "text/shown_text.h"
#include "value_texts.h"

namespace py = pybind11;

namespace {

// The values of a setting as --set takes them: numbers separated by blanks, and for a
// matrix its rows separated by ";". A text is taken as it is. For none of the keys
// (nullptr), the values as given, so that --set's message names them.
std::string SettingValues(const ConstantKey* key, const py::object& values) {
    if (py::isinstance<py::str>(values)) return values.cast<std::string>();
    if (!IsSequence(values)) return NumberText(values);
    std::string text;
    bool firstRow = true;
    // A flat list of a and b becomes "a b", and the rows (a, b) and (c, d) become "a b;c d". An
    // empty list gives an empty text, left to SetConstant to judge.
    for (const py::handle row : values) {
        const bool rowOfValues = IsSequence(row);
        const bool matrix = key != nullptr && key->kind == ConstantKind::Matrix;
        if (key != nullptr && rowOfValues && !matrix) {
            throw py::value_error(std::string(key->name) + " takes a list of numbers, not rows");
        }
        if (key != nullptr && !rowOfValues && matrix) {
            throw py::value_error(std::string(key->name) + " is a matrix: give it as a list of rows");
        }
        if (!rowOfValues) {
            if (!text.empty()) text.push_back(' ');
            text.append(NumberText(row));
            continue;
        }
        // A flag rather than a test for empty text: after an empty first row the text is still
        // empty, yet the next row needs its ";" for the count of rows to stay right.
        if (!firstRow) text.push_back(';');
        firstRow = false;
        bool firstValue = true;
        for (const py::handle value : row) {
            if (!firstValue) text.push_back(' ');
            firstValue = false;
            text.append(NumberText(value));
        }
    }
    return text;
}

// What model[text] names: a whole key, or one entry of a vector or a matrix.
struct ModelKey {
    // Set for an entry too, so a caller that needs just the key, such as ModelLabel, need not look
    // at `whole`.
    const ConstantKey* key = nullptr;
    bool whole = true;
    SweepAxis entry;  // the entry, when not whole
};

// The key or entry that `key` names in `model`; false with the reason when none: a key
// that is none of the file's, an entry of another shape or beyond the m in force.
bool FindModelKey(const py::handle& key, const ModelConstants& constants, ModelKey& found, std::string& error) {
    if (!py::isinstance<py::str>(key)) {
        error = "a model's keys are texts such as 'KPm' or 'KPm[1]', not " + py::repr(key).cast<std::string>();
        return false;
    }
    const std::string text = key.cast<std::string>();
    if (const ConstantKey* whole = FindConstantKey(text)) {
        found = {whole, true, {}};
        return true;
    }
    const size_t bracket = text.find('[');
    // The whole text was already looked up above, so without a bracket it can name nothing; this
    // call supplies the message.
    if (bracket == std::string::npos) return FindKeyOrSay(text, error) != nullptr;
    const ConstantKey* named = FindConstantKey(std::string_view(text).substr(0, bracket));
    // Caught ahead of the entry parser so that m[1] gets a message of its own.
    if (named != nullptr && named->kind == ConstantKind::EthnosCount) {
        error = text + ": m is a single number and has no entry";
        return false;
    }
    SweepAxis entry;
    if (!ParseSweptEntry(text, entry, error)) {
        error = QuotedField(text) + ": " + error;
        return false;
    }
    // A well-formed entry can still be out of reach: with m = 2, KPm[3] is refused here, and
    // becomes valid once m is raised to 3.
    if (!EntryFits(entry, constants)) {
        error = text + ": the entry lies beyond the m = " + std::to_string(EthnosInUse(constants)) + " in force";
        return false;
    }
    found = {entry.key, false, entry};
    return true;
}

ModelKey ModelKeyOrRaise(const py::handle& key, const ModelConstants& constants) {
    ModelKey found;
    std::string error;
    if (!FindModelKey(key, constants, found, error)) throw py::key_error(error);
    return found;
}

py::object KeyValues(const ModelConstants& constants, const ConstantKey& key) {
    // One flat list for every shape. The arrays below copy it, so changing an element of a
    // returned array does not change the model. A matrix takes it row by row: with m = 3, the
    // first three numbers are row 1.
    const std::vector<double> values = ConstantValues(constants, key);
    const auto m = static_cast<py::ssize_t>(EthnosInUse(constants));
    switch (key.kind) {
        case ConstantKind::Vector: return py::array_t<double>(m, values.data());
        case ConstantKind::Matrix: return py::array_t<double>({m, m}, values.data());
        case ConstantKind::EthnosCount: return py::int_(constants.m);
        case ConstantKind::Scalar: break;
    }
    return py::float_(values[0]);
}

}  // namespace

py::object ModelItem(const PythonModel& model, const py::object& key) {
    const ModelKey found = ModelKeyOrRaise(key, model.Constants);
    if (found.whole) return KeyValues(model.Constants, *found.key);
    const SweepAxis& entry = found.entry;
    return py::float_(ConstantNumber(model.Constants, *entry.key, entry.row, entry.column));
}

void SetModelItem(PythonModel& model, const py::object& key, const py::object& values) {
    const ModelKey found = ModelKeyOrRaise(key, model.Constants);
    if (found.whole) {
        SetConstantOf(model, found.key->name, values);
        return;
    }
    const py::object real = py::module_::import("numbers").attr("Real");
    // Python's bool is a kind of int and would pass as a Real, so it is refused by name. A text is
    // no Real and is refused as well, though a whole key takes one.
    if (py::isinstance<py::bool_>(values) || !py::isinstance(values, real)) {
        throw py::value_error(found.entry.name + " takes one number, not " +
                              QuotedField(py::repr(values).cast<std::string>()));
    }
    // An int too large for a double raises OverflowError here, before the model is touched.
    const double value = py::float_(values).cast<double>();
    // NaN and the infinities are Reals too, so they get this far and must be stopped before the
    // store.
    if (!std::isfinite(value)) {
        const std::string number = ShortestText(value);
        throw py::value_error(found.entry.name + "=" + number + ": '" + number + "' is not a number");
    }
    SetSweptEntry(found.entry, value, model.Constants);
}

bool HasModelItem(const PythonModel& model, const py::object& key) {
    ModelKey found;
    std::string error;
    // The reason is dropped: a key that is not a text, or an entry beyond m, simply gives false.
    return FindModelKey(key, model.Constants, found, error);
}

std::vector<std::string> ModelKeys() {
    std::vector<std::string> keys;
    // Whole keys only; entries such as KPm[1] can be read and set but are not listed.
    for (const ConstantKey& key : ConstantKeyTable()) keys.emplace_back(key.name);
    return keys;
}

py::object ModelLabel(const PythonModel& model, const py::object& key) {
    const ModelKey found = ModelKeyOrRaise(key, model.Constants);
    // Labels are kept by key name, so KPm[1] finds the label of KPm.
    const auto label = model.origin.labels.find(found.key->name);
    if (label == model.origin.labels.end()) return py::none();
    return py::str(label->second);
}

void SetConstantOf(PythonModel& model, const std::string& key, const py::object& values) {
    std::string text = key;
    // An unknown key gives nullptr, which skips the shape checks of SettingValues and leaves the
    // refusal to SetConstant.
    text.append("=").append(SettingValues(FindConstantKey(key), values));
    std::string error;
    if (!SetConstant(model.Constants, text, error)) throw py::value_error(error);
}
