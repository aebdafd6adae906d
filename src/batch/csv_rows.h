#pragma once
// The CSV text of the batch runs: the header, and the rows of a run formatted straight
// into one buffer that is reused from run to run. A row is t, then P S M O T C L and the
// Pass. intensity I of every ethnos 1..m; I is empty where its reference Nn t + n0 is 0
// or the quotient leaves the range. Numbers are written in the shortest form that reads
// back to the same double.
//
// Only the rows that are kept are formatted: a run copies the few values of its latest
// step aside and formats them at its end when that step was not kept. A single run's
// rows can also be formatted in slices on several threads while it goes on, the slices
// written in order: the same bytes as one piece.

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "batch/csv_output.h"
#include "model/model_data.h"
#include "simulation/simulation_run.h"

constexpr size_t CsvPieceBytes = 256 * 1024;  // written at a time by a single run

struct CsvText {
    std::vector<char> room;  // grows as needed and is kept, so a reused text stops allocating
    size_t size = 0;         // the bytes of text at its start
};

// Threads that format the rows of a single run at most: more cost more to start and to
// feed than they save (measured in bench/csv_sweep_bench.cpp).
constexpr uint32_t MaxRowThreads = 4;

char* MakeRoom(CsvText& text, size_t bytes);  // where `bytes` more can be written at the end
void AppendText(CsvText& text, std::string_view bytes);
std::string ShortestText(double value);  // the shortest text that reads back as `value`
// The curve columns of a row of m ethnoses after t: "P1", "S1", ... "L1", "I1", "P2", ...
std::vector<std::string> CurveColumnNames(int m);
// The Pass. intensity (P + S + M) / reference of an ethnos whose P, S and M are `values`,
// reference = Nn t + n0; NaN where the CSV leaves it empty (a reference of 0, or a
// quotient out of the real range).
double PassIntensity(const double* values, double reference);
// "t,P1,S1,M1,O1,T1,C1,L1,I1,P2,...", after the leading columns (a name holding a comma
// is written in double quotes).
void AppendCsvHeader(CsvText& text, const std::vector<std::string>& leadingColumns, int m);
// A column name as a CSV field: in double quotes when it holds a comma (KPw[1,2]).
std::string CsvNameField(const std::string& name);
// One run of `model` from its initial values over `timeScale`: the row at t = 0, the row
// of every `every`-th step, and the last row, each begun with `rowPrefix`. With `output`,
// the text is written there whenever it holds CsvPieceBytes, and emptied: the buffer
// stays small. The model's working state is left as the run's last step left it.
RunEnd AppendRunRows(CsvText& text, Model& model, uint16_t timeScale, uint32_t every, std::string_view rowPrefix,
                     CsvOutput* output = nullptr);
// The row of the model's working state as it is now (t, then every ethnos 1..m), begun
// with `rowPrefix`: the row AppendRunRows writes for that state.
void AppendModelRow(CsvText& text, const Model& model, std::string_view rowPrefix);
std::string OverflowText(double overflowTime);  // "Overflow at t = X", X as the rows write it
// "Overflow at t = X in run R": run R (from 1) of a batch, as the batch names it on standard error.
std::string RunOverflowText(double overflowTime, uint64_t run);
// Threads that format the rows of a single run, started ahead of it (while the model
// is read), so that the run does not wait for them: they wait until WriteRunRows hands
// them its rows. The destructor ends and joins threads that were never handed rows.
struct RowThreadsState;  // what the threads and the run share
struct RowThreads {
    std::unique_ptr<RowThreadsState> state;
    std::vector<pthread_t> workers;
    RowThreads();
    ~RowThreads();
};
// Starts the threads for a run of `threads` threads in all (this one among them, at
// most MaxRowThreads) that keeps every `every`-th row; none where that is one thread or
// the rows fit in one slice.
void StartRowThreads(RowThreads& rowThreads, uint32_t threads, uint32_t every);
// The rows of one run, as AppendRunRows makes them, written to `output` after what
// `text` holds: the run records the values of its rows, the threads of `rowThreads` and
// this one (after the run) format them in slices as they come, and the slices are
// written in row order. `text` is left empty, and the threads ended.
RunEnd WriteRunRows(CsvText& text, Model& model, uint16_t timeScale, uint32_t every, CsvOutput& output,
                    RowThreads& rowThreads);
// The same on at most `threads` threads started for it.
RunEnd WriteRunRows(CsvText& text, Model& model, uint16_t timeScale, uint32_t every, CsvOutput& output,
                    uint32_t threads);
