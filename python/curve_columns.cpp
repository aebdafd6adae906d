#include "curve_columns.h"

#include <cmath>

#include "batch/csv_rows.h"

namespace {

// The names as the CSV's header writes them, split at the commas between them (a leading
// name holding a comma stands in double quotes there, so those are taken as given).
std::vector<std::string> ColumnNames(const std::vector<std::string>& leadingColumns, int m) {
    CsvText header;
    AppendCsvHeader(header, {}, m);
    std::vector<std::string> names = leadingColumns;
    std::string name;
    for (size_t at = 0; at < header.size; ++at) {
        const char c = header.room[at];
        if (c == ',' || c == '\n') {
            names.push_back(name);
            name.clear();
        } else {
            name.push_back(c);
        }
    }
    return names;
}

}  // namespace

CurveBlock MakeCurveBlock(int m, size_t capacity) {
    CurveBlock block;
    block.names = ColumnNames({}, m);
    // Not cleared: only the rows written are touched.
    block.numbers.reset(new double[block.names.size() * capacity]);
    block.capacity = capacity;
    return block;
}

CurveColumns MakeCurveColumns(const std::vector<std::string>& leadingColumns, int m, size_t rows) {
    CurveColumns columns;
    columns.names = ColumnNames(leadingColumns, m);
    columns.values.resize(columns.names.size());
    for (std::vector<double>& column : columns.values) column.reserve(rows);
    return columns;
}

size_t CurveRowValues(int m) { return 1 + static_cast<size_t>(m) * CurveCount; }

void WriteCurveRow(const Model& model, int m, double* at, size_t stride) {
    const ModelState& state = model.State;
    // The variables in curve order P S M O T C L, as StateTable gives them.
    const EthnosVector* const variables[VariableCount] = {&state.P, &state.S, &state.M, &state.O,
                                                          &state.T, &state.C, &state.L};
    *at = state.t;
    // The reference of the Pass. intensity, and the intensity, as the CSV's rows take them.
    const double reference = model.Constants.Nn * state.t + model.Constants.n0;
    for (int e = 1; e <= m; ++e) {
        for (const EthnosVector* variable : variables) *(at += stride) = (*variable)[e];
        double intensity = NAN;
        if (reference != 0) {
            // I = (P + S + M) / (Nn t + n0); empty in the CSV where it leaves the range
            const double quotient = ((state.P[e] + state.S[e]) + state.M[e]) / reference;
            if (std::isfinite(quotient)) intensity = quotient;
        }
        *(at += stride) = intensity;
    }
}

void AppendCurveRows(CurveColumns& columns, const std::vector<double>& leadingValues, const double* values,
                     size_t rows) {
    const size_t leading = leadingValues.size();
    const size_t rowValues = columns.values.size() - leading;
    for (size_t k = 0; k < leading; ++k) columns.values[k].insert(columns.values[k].end(), rows, leadingValues[k]);
    for (size_t k = 0; k < rowValues; ++k) {
        std::vector<double>& column = columns.values[leading + k];
        const double* value = values + k;
        for (size_t row = 0; row < rows; ++row, value += rowValues) column.push_back(*value);
    }
}
