#pragma once
// The curves of runs as columns of numbers, one column for each column of the CSV that
// --csv and --sweep write (batch/csv_rows.h): t, then P S M O T C L and the Pass.
// intensity I of every ethnos 1..m, after the leading columns of a batch (run, the swept
// entries). The values are the very doubles that the CSV writes in their shortest form;
// I is NaN where the CSV leaves it empty.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "model/model_data.h"

struct CurveColumns {
    std::vector<std::string> names;           // the CSV's header, column by column
    std::vector<std::vector<double>> values;  // one column per name, all of the same length
};

// The columns of one run in one block, written row by row as the run goes on: no
// column grows, and the rows are written where they stay.
struct CurveBlock {
    std::vector<std::string> names;     // t, P1, ...
    std::unique_ptr<double[]> numbers;  // column after column, `capacity` numbers each
    size_t capacity = 0;                // rows a column has room for
    size_t rows = 0;                    // rows written
};

// The columns of the CSV's header after `leadingColumns`, empty, room made for `rows`.
CurveColumns MakeCurveColumns(const std::vector<std::string>& leadingColumns, int m, size_t rows);
CurveBlock MakeCurveBlock(int m, size_t capacity);  // t, P1, ... with room for `capacity` rows
size_t CurveRowValues(int m);                       // the numbers of a row after its leading columns: 1 + 8 m
// t and the eight curves of every ethnos as the model's working state holds them now,
// written from `at` on, a value every `stride` numbers (CurveRowValues(m) of them).
void WriteCurveRow(const Model& model, int m, double* at, size_t stride = 1);
// Appends `rows` rows of CurveRowValues(m) numbers each, from `values`, to the columns
// after the first `leading` ones, whose values `leadingValues` are repeated in every row.
void AppendCurveRows(CurveColumns& columns, const std::vector<double>& leadingValues, const double* values,
                     size_t rows);
