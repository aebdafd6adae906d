#include "simulation/csv_rows.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>

#include "model/model_data.h"
#include "simulation/simulation_run.h"

namespace {

constexpr const char* ColumnLetters[VariableCount + 1] = {"P", "S", "M", "O", "T", "C", "L", "I"};
// std::to_chars writes a double in at most 24 characters ("-2.2250738585072014e-308").
constexpr size_t NumberRoom = 32;

char* WriteNumber(char* at, double value) { return std::to_chars(at, at + NumberRoom, value).ptr; }

// The row of the state as it is now; room for it is made first, so the numbers go
// straight into the text.
void AppendStateRow(CsvText& text, const Model& model, int m, std::string_view prefix) {
    const ModelConstants& constants = model.Constants;
    const ModelState& state = model.State;
    const size_t rowRoom = prefix.size() + (1 + static_cast<size_t>(m) * (VariableCount + 1)) * (NumberRoom + 1) + 1;
    char* at = MakeRoom(text, rowRoom);
    std::memcpy(at, prefix.data(), prefix.size());
    at += prefix.size();
    at = WriteNumber(at, state.t);
    const double reference = constants.Nn * state.t + constants.n0;
    for (int e = 1; e <= m; ++e) {
        for (int v = 1; v <= VariableCount; ++v) {
            *at++ = ',';
            at = WriteNumber(at, StateTable(state, v)[e]);
        }
        *at++ = ',';
        if (reference != 0) {
            const double intensity = ((state.P[e] + state.S[e]) + state.M[e]) / reference;
            if (std::isfinite(intensity)) at = WriteNumber(at, intensity);
        }
    }
    *at++ = '\n';
    text.size = static_cast<size_t>(at - text.room.data());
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
    assert(every >= 1 && "--every keeps every Nth row, N from 1: check the command line");
    const int m = EthnosInUse(model.Constants);
    RunRecord run;
    CopyInitialValues(model);
    SetUpRun(model, run, timeScale, 1);
    AppendStateRow(text, model, m, rowPrefix);
    // A row that is not kept stays at the end of the text until the next row replaces it,
    // so the last row is there whatever its step.
    size_t kept = text.size;
    while (RunStepDue(model, run)) {
        if (!TakeRunStep(model, run)) break;
        text.size = kept;
        AppendStateRow(text, model, m, rowPrefix);
        if (static_cast<uint32_t>(run.StepCount) % every != 0) continue;
        kept = text.size;
        if (output != nullptr && text.size >= CsvPieceBytes) {
            WriteCsvOutput(*output, text.room.data(), text.size);
            text.size = kept = 0;
        }
    }
    return {run.Overflowed, run.OverflowTime};
}

void AppendModelRow(CsvText& text, const Model& model, std::string_view rowPrefix) {
    AppendStateRow(text, model, EthnosInUse(model.Constants), rowPrefix);
}

std::string OverflowText(double overflowTime) { return "Overflow at t = " + ShortestText(overflowTime); }
