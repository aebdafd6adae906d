#include "simulation/csv_rows.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>

#include "model/model_data.h"
#include "simulation/simulation_run.h"

namespace {

constexpr const char* ColumnLetters[VariableCount + 1] = {"P", "S", "M", "O", "T", "C", "L", "I"};
// std::to_chars writes a double in at most 24 characters ("-2.2250738585072014e-308").
constexpr size_t NumberRoom = 32;

char* WriteNumber(char* at, double value) { return std::to_chars(at, at + NumberRoom, value).ptr; }

constexpr size_t MaxRowValues = RunRowValues(MaxEthnoses);

// t and P..L of ethnoses 1..m as the state holds them now, into `row`.
void CopyStateValues(const ModelState& state, int m, double* row) {
    *row++ = state.t;
    for (int e = 1; e <= m; ++e) {
        for (int v = 1; v <= VariableCount; ++v) *row++ = StateTable(state, v)[e];
    }
}

// The row of the values `row` (t, then P..L of every ethnos); room for it is made
// first, so the numbers go straight into the text.
void AppendValuesRow(CsvText& text, const double* row, int m, double Nn, double n0, std::string_view prefix) {
    const size_t rowRoom = prefix.size() + (RunRowValues(m) + static_cast<size_t>(m)) * (NumberRoom + 1) + 1;
    char* at = MakeRoom(text, rowRoom);
    std::memcpy(at, prefix.data(), prefix.size());
    at += prefix.size();
    const double t = *row++;
    at = WriteNumber(at, t);
    const double reference = Nn * t + n0;
    for (int e = 1; e <= m; ++e, row += VariableCount) {
        for (int v = 0; v < VariableCount; ++v) {
            *at++ = ',';
            at = WriteNumber(at, row[v]);
        }
        *at++ = ',';
        if (reference != 0) {
            // I = (P + S + M) / (Nn t + n0)
            const double intensity = ((row[0] + row[1]) + row[2]) / reference;
            if (std::isfinite(intensity)) at = WriteNumber(at, intensity);
        }
    }
    *at++ = '\n';
    text.size = static_cast<size_t>(at - text.room.data());
}

// One run of `model`, handing `keep` the values of every row that is kept: the row at
// t = 0, every `every`-th step's and the last step's. The latest step's values are
// copied aside after every step, so the last row is known when the run ends whether or
// not its step was kept; a step that overflows gives no row.
template <typename KeepRow>
RunEnd VisitKeptRows(Model& model, uint16_t timeScale, uint32_t every, KeepRow keep) {
    assert(every >= 1 && "--every keeps every Nth row, N from 1: check the command line");
    const int m = EthnosInUse(model.Constants);
    RunRecord run;
    CopyInitialValues(model);
    SetUpRun(model, run, timeScale, 1);
    double latest[MaxRowValues];
    CopyStateValues(model.State, m, latest);
    keep(latest);
    bool latestKept = true;
    while (RunStepDue(model, run)) {
        if (!TakeRunStep(model, run)) break;
        CopyStateValues(model.State, m, latest);
        latestKept = static_cast<uint32_t>(run.StepCount) % every == 0;
        if (latestKept) keep(latest);
    }
    if (!latestKept) keep(latest);
    return {run.Overflowed, run.OverflowTime};
}

}  // namespace

char* MakeRoom(CsvText& text, size_t bytes) {
    if (text.room.size() - text.size < bytes) text.room.resize(std::max(text.room.size() * 2, text.size + bytes));
    return text.room.data() + text.size;
}

void AppendText(CsvText& text, std::string_view bytes) {
    std::memcpy(MakeRoom(text, bytes.size()), bytes.data(), bytes.size());
    text.size += bytes.size();
}

std::string ShortestText(double value) {
    char number[NumberRoom];
    return std::string(number, WriteNumber(number, value));
}

void AppendCsvHeader(CsvText& text, const std::vector<std::string>& leadingColumns, int m) {
    for (const std::string& name : leadingColumns) {
        const bool quoted = name.find(',') != std::string::npos;
        AppendText(text, quoted ? "\"" + name + "\"," : name + ",");
    }
    AppendText(text, "t");
    for (int e = 1; e <= m; ++e) {
        for (const char* letter : ColumnLetters) {
            AppendText(text, ",");
            AppendText(text, letter);
            AppendText(text, std::to_string(e));
        }
    }
    AppendText(text, "\n");
}

RunEnd AppendRunRows(CsvText& text, Model& model, uint16_t timeScale, uint32_t every, std::string_view rowPrefix,
                     CsvOutput* output) {
    const int m = EthnosInUse(model.Constants);
    const double Nn = model.Constants.Nn;
    const double n0 = model.Constants.n0;
    return VisitKeptRows(model, timeScale, every, [&](const double* row) {
        AppendValuesRow(text, row, m, Nn, n0, rowPrefix);
        if (output != nullptr && text.size >= CsvPieceBytes) {
            WriteCsvOutput(*output, text.room.data(), text.size);
            text.size = 0;
        }
    });
}

std::string OverflowText(double overflowTime) { return "Overflow at t = " + ShortestText(overflowTime); }

size_t RunValueRows(const RunValues& values) { return values.numbers.size() / RunRowValues(values.m); }

RunEnd RecordRunValues(RunValues& values, Model& model, uint16_t timeScale, uint32_t every) {
    values.m = EthnosInUse(model.Constants);
    values.Nn = model.Constants.Nn;
    values.n0 = model.Constants.n0;
    values.numbers.clear();
    const size_t rowValues = RunRowValues(values.m);
    values.numbers.reserve((MaxRunSteps / every + 2) * rowValues);
    return VisitKeptRows(model, timeScale, every, [&](const double* row) {
        values.numbers.insert(values.numbers.end(), row, row + rowValues);
    });
}

void AppendValueRows(CsvText& text, const RunValues& values, size_t first, size_t end, std::string_view rowPrefix) {
    assert(first <= end && end <= RunValueRows(values) && "rows first..end-1 of the recorded ones");
    const size_t rowValues = RunRowValues(values.m);
    for (size_t row = first; row < end; ++row) {
        AppendValuesRow(text, values.numbers.data() + row * rowValues, values.m, values.Nn, values.n0, rowPrefix);
    }
}

RunEnd WriteRunRows(CsvText& text, Model& model, uint16_t timeScale, uint32_t every, CsvOutput& output,
                    uint32_t threads) {
    RunValues values;
    const RunEnd end = RecordRunValues(values, model, timeScale, every);
    const size_t rows = RunValueRows(values);
    const size_t slices = std::clamp<size_t>(rows / RowsPerThreadAtLeast, 1, std::clamp<uint32_t>(threads, 1, MaxRowThreads));
    // Slice k is rows rows * k / slices .. rows * (k + 1) / slices - 1; this thread formats
    // slice 0 after the text it holds, a thread of its own each of the others.
    const auto sliceStart = [&](size_t k) { return rows * k / slices; };
    std::vector<CsvText> pieces(slices);
    std::vector<std::thread> workers;
    workers.reserve(slices);
    for (size_t k = 1; k < slices; ++k) {
        const auto format = [&, k] { AppendValueRows(pieces[k], values, sliceStart(k), sliceStart(k + 1), ""); };
        try {
            workers.emplace_back(format);
        } catch (const std::system_error&) {
            // No thread to be had: the slice is formatted here.
            format();
        }
    }
    AppendValueRows(text, values, 0, sliceStart(1), "");
    // Every thread has ended before anything is written: a failed write ends the program.
    for (std::thread& worker : workers) worker.join();
    WriteCsvOutput(output, text.room.data(), text.size);
    text.size = 0;
    for (size_t k = 1; k < slices; ++k) WriteCsvOutput(output, pieces[k].room.data(), pieces[k].size);
    return end;
}
