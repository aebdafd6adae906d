#include "simulation/csv_rows.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "model/model_data.h"
#include "simulation/simulation_run.h"

namespace {

constexpr const char* ColumnLetters[VariableCount + 1] = {"P", "S", "M", "O", "T", "C", "L", "I"};
// std::to_chars writes a double in at most 24 characters ("-2.2250738585072014e-308").
constexpr size_t NumberRoom = 32;

char* WriteNumber(char* at, double value) { return std::to_chars(at, at + NumberRoom, value).ptr; }

// A row's numbers: t, then P..L of ethnos 1, of ethnos 2, ... of ethnos m.
constexpr size_t RunRowValues(int m) { return 1 + static_cast<size_t>(m) * VariableCount; }
constexpr size_t MaxRowValues = RunRowValues(MaxEthnoses);

// t and P..L of ethnoses 1..m as the state holds them now, into `row`.
void CopyStateValues(const ModelState& state, int m, double* row) {
    *row++ = state.t;
    for (int e = 1; e <= m; ++e) {
        for (int v = 1; v <= VariableCount; ++v) *row++ = StateTable(state, v)[e];
    }
}

// The bytes a row of m ethnoses may take after its prefix: every number's room, its
// comma or line break.
size_t RowBytesAtMost(int m) { return (RunRowValues(m) + static_cast<size_t>(m)) * (NumberRoom + 1); }

// The row of the values `row` (t, then P..L of every ethnos) written at `at`, which has
// room for RowBytesAtMost(m); the end of what was written.
char* WriteValuesRow(char* at, const double* row, int m, double Nn, double n0) {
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
    return at;
}

// The row begun with `prefix` at the end of the text; room for it is made first, so the
// numbers go straight into the text.
void AppendValuesRow(CsvText& text, const double* row, int m, double Nn, double n0, std::string_view prefix) {
    char* at = MakeRoom(text, prefix.size() + RowBytesAtMost(m));
    std::memcpy(at, prefix.data(), prefix.size());
    at = WriteValuesRow(at + prefix.size(), row, m, Nn, n0);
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

// [SECTION] a single run's rows, formatted on threads while the run goes on

// Slice k of a single run's rows is rows k * SliceRows .. (k + 1) * SliceRows - 1.
constexpr size_t SliceRows = 128;
constexpr uint64_t RunEndedBit = uint64_t{1} << 63;  // in SlicedRows::progress once the run has ended

// What the run and the threads that format its rows share. The run records the values of
// every kept row and says how many there are in `progress`; a thread takes the next
// slice, waits for its rows and formats them into the slice's own part of `room`, which
// has every row's most bytes: nothing is allocated, moved or freed while the threads
// format (memory mapped and unmapped under running threads costs more than the numbers).
struct SlicedRows {
    int m = 0;                          // ethnoses in a row
    double Nn = 0;                      // the constants of the intensity's reference
    double n0 = 0;
    size_t rowValues = 0;               // numbers a row holds
    size_t rowBytes = 0;                // bytes a row's text may take
    size_t rowsAtMost = 0;              // rows the run may keep
    std::unique_ptr<double[]> numbers;  // the recorded rows, one after another
    std::unique_ptr<char[]> room;       // slice k's text from k * SliceRows * rowBytes
    std::vector<size_t> sliceBytes;     // the bytes of each slice's text, written by its thread
    std::mutex lock;                    // guards progress
    std::condition_variable moved;      // progress went on
    uint64_t progress = 0;              // rows recorded, with RunEndedBit once they are all
    std::atomic<size_t> nextSlice{0};   // the slice the next free thread takes
};

// The rows recorded once at least `rows` are, or the run has ended.
uint64_t WaitForRows(SlicedRows& rows, uint64_t wanted) {
    std::unique_lock<std::mutex> held(rows.lock);
    rows.moved.wait(held, [&] { return (rows.progress & ~RunEndedBit) >= wanted || (rows.progress & RunEndedBit) != 0; });
    return rows.progress & ~RunEndedBit;
}

// The rows recorded so far, with RunEndedBit once they are all, for the threads to see.
void ShowProgress(SlicedRows& rows, uint64_t progress) {
    {
        const std::lock_guard<std::mutex> held(rows.lock);
        rows.progress = progress;
    }
    rows.moved.notify_all();
}

// Takes slice after slice until none is left, formatting each once its rows are there.
void FormatSlices(SlicedRows& rows) {
    for (;;) {
        const size_t slice = rows.nextSlice.fetch_add(1, std::memory_order_relaxed);
        const uint64_t first = slice * SliceRows;
        if (first >= rows.rowsAtMost) return;
        const uint64_t recorded = WaitForRows(rows, first + SliceRows);
        if (first >= recorded) return;
        char* const begin = rows.room.get() + first * rows.rowBytes;
        char* at = begin;
        for (uint64_t row = first; row < std::min<uint64_t>(first + SliceRows, recorded); ++row) {
            at = WriteValuesRow(at, rows.numbers.get() + row * rows.rowValues, rows.m, rows.Nn, rows.n0);
        }
        rows.sliceBytes[slice] = static_cast<size_t>(at - begin);
    }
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

RunEnd WriteRunRows(CsvText& text, Model& model, uint16_t timeScale, uint32_t every, CsvOutput& output,
                    uint32_t threads) {
    const uint32_t helpersWanted = std::min(threads, MaxRowThreads);
    if (helpersWanted <= 1 || MaxRunSteps / every + 2 <= SliceRows) {
        // One thread, or a single slice: the rows as a sweep's run makes them.
        const RunEnd end = AppendRunRows(text, model, timeScale, every, "", &output);
        WriteCsvOutput(output, text.room.data(), text.size);
        text.size = 0;
        return end;
    }
    SlicedRows rows;
    rows.m = EthnosInUse(model.Constants);
    rows.Nn = model.Constants.Nn;
    rows.n0 = model.Constants.n0;
    rows.rowValues = RunRowValues(rows.m);
    rows.rowBytes = RowBytesAtMost(rows.m);
    rows.rowsAtMost = MaxRunSteps / every + 2;
    // Neither is cleared: the run touches only the pages of the rows it records, and each
    // slice's thread only those of the text it writes.
    rows.numbers.reset(new double[rows.rowsAtMost * rows.rowValues]);
    rows.room.reset(new char[rows.rowsAtMost * rows.rowBytes]);
    const size_t slicesAtMost = (rows.rowsAtMost + SliceRows - 1) / SliceRows;
    rows.sliceBytes.assign(slicesAtMost, 0);

    // The threads format while this one runs the model, and this one joins them after it.
    const size_t helpers = std::min<size_t>(helpersWanted, slicesAtMost) - 1;
    std::vector<std::thread> workers;
    workers.reserve(helpers);
    for (size_t k = 0; k < helpers; ++k) {
        try {
            workers.emplace_back(FormatSlices, std::ref(rows));
        } catch (const std::system_error&) {
            // No more threads to be had: those there are (or this one) format the rest.
            break;
        }
    }
    uint64_t recorded = 0;
    const RunEnd end = VisitKeptRows(model, timeScale, every, [&](const double* row) {
        std::memcpy(rows.numbers.get() + recorded * rows.rowValues, row, rows.rowValues * sizeof(double));
        if (++recorded % SliceRows == 0) ShowProgress(rows, recorded);
    });
    ShowProgress(rows, recorded | RunEndedBit);
    FormatSlices(rows);
    // Every thread has ended before anything is written: a failed write ends the program.
    for (std::thread& worker : workers) worker.join();

    WriteCsvOutput(output, text.room.data(), text.size);
    text.size = 0;
    for (size_t k = 0; k * SliceRows < recorded; ++k) {
        WriteCsvOutput(output, rows.room.get() + k * SliceRows * rows.rowBytes, rows.sliceBytes[k]);
    }
    return end;
}
