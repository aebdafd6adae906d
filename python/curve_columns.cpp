#include "curve_columns.h"

#include <cmath>

#include "simulation/csv_rows.h"

CurveColumns MakeCurveColumns(const std::vector<std::string>& leadingColumns, int m, size_t rows) {
    // The names as the CSV's header writes them, split at the commas between them (a
    // leading name holding a comma stands in double quotes there, so it is taken as given).
    CsvText header;
    AppendCsvHeader(header, {}, m);
    CurveColumns columns;
    columns.names = leadingColumns;
    std::string name;
    for (size_t at = 0; at < header.size; ++at) {
        const char c = header.room[at];
        if (c == ',' || c == '\n') {
            columns.names.push_back(name);
            name.clear();
        } else {
            name.push_back(c);
        }
    }
    columns.values.resize(columns.names.size());
    for (std::vector<double>& column : columns.values) column.reserve(rows);
    return columns;
}

size_t CurveRowValues(int m) { return 1 + static_cast<size_t>(m) * CurveCount; }

void WriteCurveRow(const Model& model, int m, double* row) {
    const ModelState& state = model.State;
    *row++ = state.t;
    // The reference of the Pass. intensity, and the intensity, as the CSV's rows take them.
    const double reference = model.Constants.Nn * state.t + model.Constants.n0;
    for (int e = 1; e <= m; ++e) {
        for (int v = 1; v <= VariableCount; ++v) *row++ = StateTable(state, v)[e];
        double intensity = NAN;
        if (reference != 0) {
            // I = (P + S + M) / (Nn t + n0); empty in the CSV where it leaves the range
            const double quotient = ((state.P[e] + state.S[e]) + state.M[e]) / reference;
            if (std::isfinite(quotient)) intensity = quotient;
        }
        *row++ = intensity;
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
