#pragma once
// Python values as the texts of the command line's options, so that the module's
// arguments are checked by the program's own readers and refused in their words.

#include <pybind11/pybind11.h>

#include <string>

// A number as a setting's text: the shortest text that reads back as the same double
// (so the setting is exact); inf and nan are written as such and refused as --set refuses them.
std::string NumberText(const pybind11::handle& value);
// A list, a tuple or an array of values (a text or bytes is one value).
bool IsSequence(const pybind11::handle& value);
