#include "batch/csv_rows.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "model/model_data.h"
#include "simulation/kept_rows.h"
#include "simulation/simulation_run.h"
#include "text/shortest_number.h"

namespace {

constexpr const char* ColumnLetters[VariableCount + 1] = {"P", "S", "M", "O", "T", "C", "L", "I"};
constexpr size_t NumberRoom = CsvNumberRoom;

char* WriteNumber(char* at, double value) { return WriteShortestNumber(at, value); }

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
        const double intensity = PassIntensity(row, reference);
        if (!std::isnan(intensity)) at = WriteNumber(at, intensity);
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

// One run of `model`, handing `keep` the values of every row that is kept (kept_rows.h).
// The latest step's values are copied aside after every step, so the row before a step
// that overflows is still there to be kept.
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
    while (RunStepDue(model, run)) {
        if (!TakeRunStep(model, run)) {
            if (RowBeforeOverflowKept(run.StepCount, every)) keep(latest);
            break;
        }
        CopyStateValues(model.State, m, latest);
        if (StepRowKept(run.StepCount, every, RunStepDue(model, run))) keep(latest);
    }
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

// A thread that waits for a slice, or for a slice's text, first polls for this long:
// a slice comes every few tens of microseconds while the run goes on, and a thread put
// to sleep and woken again costs more than that (a woken thread may even be started on
// the processor of the run and hold it up). Past it, the thread sleeps until it is
// signalled, so a run whose output is slow to take its bytes costs no processor time.
constexpr auto PollBeforeSleep = std::chrono::microseconds(500);

// Where threads wait for a change of shared state that its maker signals. The state is
// read and written with sequentially consistent atomics: a signal sees a sleeper that
// began to sleep before it, or the sleeper sees the change before it sleeps.
struct Signal {
    std::mutex lock;
    std::condition_variable woken;
    std::atomic<uint32_t> sleepers{0};

    template <typename Ready>
    void WaitFor(Ready ready, std::chrono::microseconds poll = PollBeforeSleep) {
        if (ready()) return;
        const auto until = std::chrono::steady_clock::now() + poll;
        for (uint32_t polls = 1; poll.count() > 0; ++polls) {
            if (ready()) return;
            if (polls % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
            std::this_thread::yield();
        }
        std::unique_lock<std::mutex> held(lock);
        sleepers.fetch_add(1);
        woken.wait(held, ready);
        sleepers.fetch_sub(1);
    }
    // After the change: wakes the sleepers there are; no system call when none sleeps.
    void Notify() {
        if (sleepers.load() == 0) return;
        { const std::lock_guard<std::mutex> held(lock); }
        woken.notify_all();
    }
};

struct SliceSlot {
    double* numbers = nullptr;           // the values of the slice's rows, one row after another
    char* text = nullptr;                // their text, once formatted
    size_t rows = 0;                     // rows recorded in it
    size_t bytes = 0;                    // of its text
    std::atomic<bool> formatted{false};  // its text is there and not yet written
};

}  // namespace

// What the run and the threads that format its rows share.
struct RowThreadsState {
    int m = 0;      // ethnoses in a row
    double Nn = 0;  // the constants of the intensity's reference
    double n0 = 0;
    size_t rowValues = 0;               // numbers a row holds
    size_t rowBytes = 0;                // bytes a row's text may take
    SliceSlot slots[SliceSlots];        // slice k in slot k % SliceSlots
    std::unique_ptr<double[]> numbers;  // the slots' numbers and texts, one block each
    std::unique_ptr<char[]> texts;
    std::atomic<uint64_t> slicesRecorded{0};  // slices whose rows are all in their slots
    std::atomic<bool> runEnded{false};        // slicesRecorded counts the last slice, however short
    std::atomic<uint64_t> nextSlice{0};       // the next slice to be taken by a thread
    Signal recorded;                          // a slice was recorded, or the run ended (the threads wait)
    Signal formatted;                         // a slice was formatted (the run's thread waits)
    std::atomic<bool> handedOver{false};      // the fields above are set for a run
    std::atomic<bool> cancelled{false};       // no run comes: the threads end
    Signal started;                           // handedOver or cancelled (the threads wait)
};

namespace {

using SlicedRows = RowThreadsState;

// Takes slice after slice as they are recorded and formats them, until the run has ended
// and no slice is left.
void FormatSlices(SlicedRows& rows) {
    for (;;) {
        // A slice is taken once it is recorded, by the one thread whose claim succeeds.
        uint64_t slice = rows.nextSlice.load();
        const auto claimed = [&] {
            for (;;) {
                const bool ended = rows.runEnded.load();
                if (slice >= rows.slicesRecorded.load()) return ended;
                if (rows.nextSlice.compare_exchange_weak(slice, slice + 1)) return true;
            }
        };
        rows.recorded.WaitFor(claimed);
        if (slice >= rows.slicesRecorded.load()) return;  // the run ended, every slice taken
        SliceSlot& slot = rows.slots[slice % SliceSlots];
        char* at = slot.text;
        for (size_t row = 0; row < slot.rows; ++row) {
            at = WriteValuesRow(at, slot.numbers + row * rows.rowValues, rows.m, rows.Nn, rows.n0);
        }
        slot.bytes = static_cast<size_t>(at - slot.text);
        slot.formatted.store(true);
        rows.formatted.Notify();
    }
}

// A thread started ahead of the run waits for the run to hand over its rows, polling
// for this long before it sleeps: the model is read in a fraction of it, and a thread
// woken on an idle processor starts late, while the run fills the ring.
constexpr auto PollBeforeRun = std::chrono::microseconds(3000);

// A thread started ahead of the run: waits until the run hands over its rows, then
// formats them.
void FormatHandedOverSlices(SlicedRows& rows) {
    rows.started.WaitFor([&] { return rows.handedOver.load() || rows.cancelled.load(); }, PollBeforeRun);
    if (rows.handedOver.load()) FormatSlices(rows);
}

// The threads are started with pthread_create, not std::thread: a std::thread frees its
// start record on the new thread, and that first free gives the thread a memory arena of
// its own, made and trimmed with calls on the address space that interrupt the run's
// thread on its processor. These threads allocate and free nothing.
void* FormatHandedOverSlicesThread(void* rows) {
    FormatHandedOverSlices(*static_cast<SlicedRows*>(rows));
    return nullptr;
}

// Writes the texts of the slices from `written` up to `end` - 1 in row order, freeing
// their slots; waits for a slice not yet formatted when `wait`, else stops at it.
void WriteSlices(SlicedRows& rows, CsvOutput& output, uint64_t& written, uint64_t end, bool wait) {
    while (written < end) {
        SliceSlot& slot = rows.slots[written % SliceSlots];
        if (!slot.formatted.load()) {
            if (!wait) return;
            rows.formatted.WaitFor([&] { return slot.formatted.load(); });
        }
        slot.formatted.store(false);
        // A failed write ends the program here, the threads waiting or formatting into
        // the ring, which stays as it is while the program ends.
        WriteCsvOutput(output, slot.text, slot.bytes);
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

std::vector<std::string> CurveColumnNames(int m) {
    std::vector<std::string> columns;
    for (int e = 1; e <= m; ++e) {
        for (const char* letter : ColumnLetters) columns.push_back(letter + std::to_string(e));
    }
    return columns;
}

double PassIntensity(const double* values, double reference) {
    if (reference == 0) return std::numeric_limits<double>::quiet_NaN();
    // I = (P + S + M) / (Nn t + n0)
    const double intensity = ((values[0] + values[1]) + values[2]) / reference;
    return std::isfinite(intensity) ? intensity : std::numeric_limits<double>::quiet_NaN();
}

std::string CsvNameField(const std::string& name) {
    return name.find(',') == std::string::npos ? name : "\"" + name + "\"";
}

void AppendCsvHeader(CsvText& text, const std::vector<std::string>& leadingColumns, int m) {
    for (const std::string& name : leadingColumns) AppendText(text, CsvNameField(name) + ",");
    AppendText(text, "t");
    for (const std::string& column : CurveColumnNames(m)) AppendText(text, "," + column);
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

std::string RunOverflowText(double overflowTime, uint64_t run) {
    return OverflowText(overflowTime) + " in run " + std::to_string(run);
}

RowThreads::RowThreads() = default;

RowThreads::~RowThreads() {
    if (workers.empty()) return;
    state->cancelled.store(true);
    state->started.Notify();
    for (pthread_t worker : workers) pthread_join(worker, nullptr);
}

void StartRowThreads(RowThreads& rowThreads, uint32_t threads, uint32_t every) {
    const size_t slicesAtMost = (KeptRowsAtMost(every) + SliceRows - 1) / SliceRows;
    const size_t helpers = std::min<size_t>(std::min(threads, MaxRowThreads), slicesAtMost);
    if (helpers <= 1 || !rowThreads.workers.empty()) return;
    if (!rowThreads.state) rowThreads.state = std::make_unique<RowThreadsState>();
    rowThreads.workers.reserve(helpers - 1);
    for (size_t k = 0; k + 1 < helpers; ++k) {
        pthread_t worker;
        // No more threads to be had: those there are format the rest.
        if (pthread_create(&worker, nullptr, FormatHandedOverSlicesThread, rowThreads.state.get()) != 0) break;
        rowThreads.workers.push_back(worker);
    }
}

RunEnd WriteRunRows(CsvText& text, Model& model, uint16_t timeScale, uint32_t every, CsvOutput& output,
                    uint32_t threads) {
    RowThreads rowThreads;
    StartRowThreads(rowThreads, threads, every);
    return WriteRunRows(text, model, timeScale, every, output, rowThreads);
}

RunEnd WriteRunRows(CsvText& text, Model& model, uint16_t timeScale, uint32_t every, CsvOutput& output,
                    RowThreads& rowThreads) {
    if (rowThreads.workers.empty() || KeptRowsAtMost(every) <= SliceRows) {
        // One thread, or a single slice: the rows as a sweep's run makes them (threads
        // started for more rows end unused).
        const RunEnd end = AppendRunRows(text, model, timeScale, every, "", &output);
        WriteCsvOutput(output, text.room.data(), text.size);
        text.size = 0;
        return end;
    }
    SlicedRows& rows = *rowThreads.state;
    rows.m = EthnosInUse(model.Constants);
    rows.Nn = model.Constants.Nn;
    rows.n0 = model.Constants.n0;
    rows.rowValues = RunRowValues(rows.m);
    rows.rowBytes = RowBytesAtMost(rows.m);
    // Not cleared: only the pages that are written are touched.
    // One block of numbers and one of text for the ring, freed at once at the end.
    rows.numbers.reset(new double[SliceSlots * SliceRows * rows.rowValues]);
    rows.texts.reset(new char[SliceSlots * SliceRows * rows.rowBytes]);
    for (size_t k = 0; k < SliceSlots; ++k) {
        rows.slots[k].numbers = rows.numbers.get() + k * SliceRows * rows.rowValues;
        rows.slots[k].text = rows.texts.get() + k * SliceRows * rows.rowBytes;
    }
    // The threads format while this one runs the model, and this one joins them after it.
    rows.handedOver.store(true);
    rows.started.Notify();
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
        std::memcpy(slot.numbers + slot.rows * rows.rowValues, row, rows.rowValues * sizeof(double));
        ++slot.rows;
        ++recorded;
        if (slot.rows == SliceRows) {
            rows.slicesRecorded.store(slice + 1);
            rows.recorded.Notify();
            WriteSlices(rows, output, written, slice + 1, false);
        }
    });
    rows.slicesRecorded.store((recorded + SliceRows - 1) / SliceRows);
    rows.runEnded.store(true);
    rows.recorded.Notify();
    FormatSlices(rows);
    WriteSlices(rows, output, written, rows.slicesRecorded, true);
    for (pthread_t worker : rowThreads.workers) pthread_join(worker, nullptr);
    rowThreads.workers.clear();
    return end;
}
