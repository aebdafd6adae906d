#include "simulation/csv_rows.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "model/model_data.h"
#include "simulation/csv_number.h"
#include "simulation/simulation_run.h"

namespace {

constexpr const char* ColumnLetters[VariableCount + 1] = {"P", "S", "M", "O", "T", "C", "L", "I"};
constexpr size_t NumberRoom = CsvNumberRoom;

char* WriteNumber(char* at, double value) { return WriteCsvNumber(at, value); }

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

// The rows of a single run go in slices of SliceRows rows through a ring of SliceSlots
// slots: the run records a slice's values into a free slot, a thread formats them into
// the slot's text, and the run's thread writes the texts in row order, which frees their
// slots. The memory is that of the ring, whatever the run: fresh pages cost more than
// the numbers, and nothing is allocated or freed while the threads format.
constexpr size_t SliceRows = 128;
constexpr size_t SliceSlots = 2 * MaxRowThreads;

struct SliceSlot {
    std::unique_ptr<double[]> numbers;  // the values of the slice's rows, one row after another
    std::unique_ptr<char[]> text;       // their text, once formatted
    size_t rows = 0;                    // rows recorded in it
    size_t bytes = 0;                   // of its text
    bool formatted = false;             // its text is there and not yet written
};

// What the run and the threads that format its rows share.
struct SlicedRows {
    int m = 0;                          // ethnoses in a row
    double Nn = 0;                      // the constants of the intensity's reference
    double n0 = 0;
    size_t rowValues = 0;               // numbers a row holds
    size_t rowBytes = 0;                // bytes a row's text may take
    SliceSlot slots[SliceSlots];        // slice k in slot k % SliceSlots
    std::mutex lock;                    // guards what follows and the slots' `formatted`
    std::condition_variable recorded;   // a slice was recorded, or the run ended (the threads wait)
    std::condition_variable formatted;  // a slice was formatted (the run's thread waits)
    uint64_t slicesRecorded = 0;        // slices whose rows are all in their slots
    bool runEnded = false;              // slicesRecorded counts the last slice, however short
    uint64_t nextSlice = 0;             // the next slice to be taken by a thread
};

// Takes slice after slice as they are recorded and formats them, until the run has ended
// and no slice is left.
void FormatSlices(SlicedRows& rows) {
    std::unique_lock<std::mutex> held(rows.lock);
    for (;;) {
        // A slice is taken once it is recorded, so any thread woken can take it.
        rows.recorded.wait(held, [&] { return rows.nextSlice < rows.slicesRecorded || rows.runEnded; });
        if (rows.nextSlice >= rows.slicesRecorded) return;
        const uint64_t slice = rows.nextSlice++;
        SliceSlot& slot = rows.slots[slice % SliceSlots];
        held.unlock();
        char* at = slot.text.get();
        for (size_t row = 0; row < slot.rows; ++row) {
            at = WriteValuesRow(at, slot.numbers.get() + row * rows.rowValues, rows.m, rows.Nn, rows.n0);
        }
        held.lock();
        slot.bytes = static_cast<size_t>(at - slot.text.get());
        slot.formatted = true;
        rows.formatted.notify_one();
    }
}

// Writes the texts of the slices from `written` up to `end` - 1 in row order, freeing
// their slots; waits for a slice not yet formatted when `wait`, else stops at it.
void WriteSlices(SlicedRows& rows, CsvOutput& output, uint64_t& written, uint64_t end, bool wait) {
    while (written < end) {
        SliceSlot& slot = rows.slots[written % SliceSlots];
        {
            std::unique_lock<std::mutex> held(rows.lock);
            if (!slot.formatted && !wait) return;
            rows.formatted.wait(held, [&] { return slot.formatted; });
            slot.formatted = false;
        }
        // A failed write ends the program here, the threads waiting or formatting into
        // the ring, which stays as it is while the program ends.
        WriteCsvOutput(output, slot.text.get(), slot.bytes);
        ++written;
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

void AppendModelRow(CsvText& text, const Model& model, std::string_view rowPrefix) {
    const int m = EthnosInUse(model.Constants);
    double row[MaxRowValues];
    CopyStateValues(model.State, m, row);
    AppendValuesRow(text, row, m, model.Constants.Nn, model.Constants.n0, rowPrefix);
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
    // Not cleared: only the pages that are written are touched.
    for (SliceSlot& slot : rows.slots) {
        slot.numbers.reset(new double[SliceRows * rows.rowValues]);
        slot.text.reset(new char[SliceRows * rows.rowBytes]);
    }
    // The threads format while this one runs the model, and this one joins them after it.
    const size_t slicesAtMost = (MaxRunSteps / every + 2 + SliceRows - 1) / SliceRows;
    const size_t helpers = std::min<size_t>(helpersWanted, slicesAtMost) - 1;
    std::vector<std::thread> workers;
    workers.reserve(helpers);
    for (size_t k = 0; k < helpers; ++k) {
        try {
            workers.emplace_back(FormatSlices, std::ref(rows));
        } catch (const std::system_error&) {
            // No more threads to be had: those there are format the rest.
            break;
        }
    }
    if (workers.empty()) return WriteRunRows(text, model, timeScale, every, output, 1);
    WriteCsvOutput(output, text.room.data(), text.size);
    text.size = 0;
    uint64_t recorded = 0;  // rows
    uint64_t written = 0;   // slices
    const RunEnd end = VisitKeptRows(model, timeScale, every, [&](const double* row) {
        const uint64_t slice = recorded / SliceRows;
        SliceSlot& slot = rows.slots[slice % SliceSlots];
        if (recorded % SliceRows == 0) {
            // The slot is free once the slice before it in the ring is written.
            if (slice >= SliceSlots) WriteSlices(rows, output, written, slice - SliceSlots + 1, true);
            slot.rows = 0;
        }
        std::memcpy(slot.numbers.get() + slot.rows * rows.rowValues, row, rows.rowValues * sizeof(double));
        ++slot.rows;
        ++recorded;
        if (slot.rows == SliceRows) {
            {
                const std::lock_guard<std::mutex> held(rows.lock);
                rows.slicesRecorded = slice + 1;
            }
            rows.recorded.notify_one();
            WriteSlices(rows, output, written, slice + 1, false);
        }
    });
    {
        const std::lock_guard<std::mutex> held(rows.lock);
        rows.slicesRecorded = (recorded + SliceRows - 1) / SliceRows;
        rows.runEnded = true;
    }
    rows.recorded.notify_all();
    FormatSlices(rows);
    WriteSlices(rows, output, written, rows.slicesRecorded, true);
    for (std::thread& worker : workers) worker.join();
    return end;
}
