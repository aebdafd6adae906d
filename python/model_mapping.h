#pragma once
// A Model read as a mapping of the constants file's keys: model["KPm"] the key's values
// in the shape the m in force gives them, model["KPm[1]"] one entry of it (named as
// sweep() names entries), both set by model[...] = values, the keys in the order of the
// key table, and the label of a key's line in the file the model was read from. Keys
// that are none raise KeyError, values that do not fit ValueError, with the messages of
// --set and --sweep.

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "python_model.h"

pybind11::object ModelItem(const PythonModel& model, const pybind11::object& key);
void SetModelItem(PythonModel& model, const pybind11::object& key, const pybind11::object& values);
bool HasModelItem(const PythonModel& model, const pybind11::object& key);  // model[key] would give a value
std::vector<std::string> ModelKeys();                                      // the 44 keys, m among them
// The label of the key (or of an entry's key) in the model's file; None where the model
// was not read from a file or the file has no key line of it.
pybind11::object ModelLabel(const PythonModel& model, const pybind11::object& key);
// Sets KEY=VALUES as --set does (ValueError with its message, the model left as it was).
void SetConstantOf(PythonModel& model, const std::string& key, const pybind11::object& values);
