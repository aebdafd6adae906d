#pragma once
// Observations of a run (--data FILE.csv), the values a payoff compares a run with. The
// header is t and some of the CSV's curve columns (P1, S2, I1, ...: CurveColumnNames(m)),
// each once; every row is a time in 0..the span and a value for each column, a blank
// field where a column was not observed. Fields and lines as in a design file
// (design_file.h), numbers in the syntax of the constants file (as the CSV writes them).
// The rows are kept in the order of their times, each time once. A file that cannot be
// read or is not such a file is refused with "--data FILE: line N: ...".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Observations {
    std::string file;                // the path as given
    std::string fileSha256;          // of the file's bytes as they were read
    std::vector<std::string> names;  // the columns after t, as the header names them
    std::vector<int> columns;        // each one's place in CurveColumnNames(m), from 0
    std::vector<double> times;       // ascending, no two the same
    std::vector<double> values;      // row r, column c at [r * columns.size() + c]; NaN: not observed
};

// The observed value of row r, column c (NaN where the field was blank).
inline double ObservedValue(const Observations& data, size_t row, size_t column) {
    return data.values[row * data.columns.size() + column];
}

// Reads the file for a model of m ethnoses run over `timeScale`; false with the message.
bool ReadObservationsFile(const std::string& path, int m, uint16_t timeScale, Observations& data, std::string& error);
// The same for the file's text; the message without "--data FILE: ".
bool ReadObservationsText(std::string_view text, int m, uint16_t timeScale, Observations& data, std::string& error);
