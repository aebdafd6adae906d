#pragma once
// The curves of runs as columns of numbers, one column for each column of the CSV that
// --csv and --sweep write (simulation/csv_rows.h): t, then P S M O T C L and the Pass.
// intensity I of every ethnos 1..m, after the leading columns of a batch (run, the swept
// entries). The values are the very doubles that the CSV writes in their shortest form;
// I is NaN where the CSV leaves it empty.

#include <cstddef>
#include <string>
#include <vector>

#include "model/model_data.h"

struct CurveColumns {
    std::vector<std::string> names;           // the CSV's header, column by column
    std::vector<std::vector<double>> values;  // one column per name, all of the same length
};

// The columns of the CSV's header after `leadingColumns`, empty, room made for `rows`.
CurveColumns MakeCurveColumns(const std::vector<std::string>& leadingColumns, int m, size_t rows);
size_t CurveRowValues(int m);  // the numbers of a row after its leading columns: 1 + 8 m
// t and the eight curves of every ethnos as the model's working state holds them now,
// written at `row` (room for CurveRowValues(m)).
void WriteCurveRow(const Model& model, int m, double* row);
// Appends `rows` rows of CurveRowValues(m) numbers each, from `values`, to the columns
// after the first `leading` ones, whose values `leadingValues` are repeated in every row.
void AppendCurveRows(CurveColumns& columns, const std::vector<double>& leadingValues, const double* values,
                     size_t rows);
