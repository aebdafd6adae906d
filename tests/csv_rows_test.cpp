// The rows of a run: --every N formats exactly the full run's rows at step 0, every Nth
// step and the last step; a single run formatted in slices on several threads is the
// same bytes as one piece; and both are what std::to_chars writes row by row, for
// models of 1, 2 and 8 ethnoses and a run that overflows mid-way.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/csv_output.h"
#include "batch/csv_rows.h"
#include "constants/model_reader.h"
#include "model/model_data.h"
#include "simulation/simulation_run.h"
#include "test_support.h"

namespace {

Model ModelOf(const std::string& constantsText) {
    TextFile file = TextFileFromBytes(constantsText);
    Model model;
    model.Constants = ReadModelText(ModelConstants{}, file, {}, [](const std::string&) {}).constants;
    return model;
}

struct Case {
    const char* name;
    std::string constants;  // the constants file's text
    int m;                  // the ethnoses it gives
    bool overflows;
};

std::vector<Case> Cases() {
    const std::string bundled = SourceFile("data/New_Mod.cf");
    return {{"bundled model, 2 ethnoses", bundled, 2, false},
            {"bundled model, 1 ethnos", bundled + "x: m 1\r\n", 1, false},
            {"bundled model, 8 ethnoses", bundled + "x: m 8\r\n", 8, false},
            {"overflow mid-way, 1 ethnos", SourceFile("tests/fixtures/constants/overflow.cf"), 1, true}};
}

void AppendNumber(std::string& row, double value) {
    char number[64];
    row.append(number, std::to_chars(number, number + sizeof number, value).ptr);
}

// Every row of the run, one string a step from step 0, each made by std::to_chars
// number by number; the step that overflows gives none.
std::vector<std::string> ReferenceRows(Model model, RunEnd& end) {
    const int m = EthnosInUse(model.Constants);
    RunRecord run;
    CopyInitialValues(model);
    SetUpRun(model, run, StartTimeScale, 1);
    std::vector<std::string> rows;
    for (bool more = true; more;) {
        const ModelState& state = model.State;
        std::string row;
        AppendNumber(row, state.t);
        const double reference = model.Constants.Nn * state.t + model.Constants.n0;
        for (int e = 1; e <= m; ++e) {
            for (int v = 1; v <= VariableCount; ++v) {
                row += ',';
                AppendNumber(row, StateTable(state, v)[e]);
            }
            row += ',';
            const double intensity = ((state.P[e] + state.S[e]) + state.M[e]) / reference;
            if (reference != 0 && std::isfinite(intensity)) AppendNumber(row, intensity);
        }
        rows.push_back(row + "\n");
        more = RunStepDue(model, run) && TakeRunStep(model, run);
    }
    end = {run.Overflowed, run.OverflowTime};
    return rows;
}

// The rows --every N keeps: step 0, every Nth step, and the last step.
std::string KeptRows(const std::vector<std::string>& rows, size_t every) {
    std::string kept;
    for (size_t step = 0; step < rows.size(); ++step) {
        if (step % every == 0 || step + 1 == rows.size()) kept += rows[step];
    }
    return kept;
}

// WriteRunRows into a file of its own, after `header`, read back; with `startedAhead`,
// on threads started before the run, as a single --csv starts them.
std::string WrittenRows(Model& model, uint32_t every, uint32_t threads, const std::string& header, RunEnd& end,
                        bool startedAhead = false) {
    CsvOutput output;
    output.name = "a temporary file";
    output.stream = std::tmpfile();
    EXPECT_NE(output.stream, nullptr);
    if (output.stream == nullptr) return "";
    CsvText text;
    AppendText(text, header);
    if (startedAhead) {
        RowThreads rowThreads;
        StartRowThreads(rowThreads, threads, every);
        end = WriteRunRows(text, model, StartTimeScale, every, output, rowThreads);
        EXPECT_TRUE(rowThreads.workers.empty());
    } else {
        end = WriteRunRows(text, model, StartTimeScale, every, output, threads);
    }
    EXPECT_EQ(text.size, 0u);
    std::fflush(output.stream);
    std::string bytes(static_cast<size_t>(std::ftell(output.stream)), '\0');
    std::rewind(output.stream);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), output.stream), bytes.size());
    std::fclose(output.stream);
    return bytes;
}

TEST(CsvRowsTest, EveryNKeepsTheFullRunsRowsAtStepZeroEveryNthStepAndTheLast) {
    for (const Case& c : Cases()) {
        Model model = ModelOf(c.constants);
        ASSERT_EQ(EthnosInUse(model.Constants), c.m) << c.name;
        RunEnd referenceEnd;
        const std::vector<std::string> rows = ReferenceRows(model, referenceEnd);
        ASSERT_EQ(referenceEnd.overflowed, c.overflows) << c.name;
        // 4001 or 4002 rows (steps 0..4000 or 4001); an overflow ends them near t = 706.
        ASSERT_TRUE(c.overflows ? rows.size() < 4000 : rows.size() >= 4001) << c.name << ": " << rows.size();
        for (uint32_t every : {1u, 2u, 7u, 127u, 128u, 129u, 1000u, 4000u, 4001u, 5000u}) {
            CsvText text;
            const RunEnd end = AppendRunRows(text, model, StartTimeScale, every, "");
            EXPECT_TRUE(std::string(text.room.data(), text.size) == KeptRows(rows, every))
                << c.name << ", --every " << every;
            EXPECT_EQ(end.overflowed, referenceEnd.overflowed) << c.name;
            EXPECT_EQ(end.overflowTime, referenceEnd.overflowTime) << c.name;
        }
    }
}

TEST(CsvRowsTest, ThreadsStartedAheadAndHandedNoRowsEndWithTheirOwner) {
    for (uint32_t every : {1u, 4000u}) {
        RowThreads rowThreads;
        StartRowThreads(rowThreads, 4, every);
        // Threads only where the rows take more than one slice.
        EXPECT_EQ(rowThreads.workers.empty(), every == 4000u) << "--every " << every;
    }  // the destructor ends and joins them; a thread left waiting would hang the test here
}

TEST(CsvRowsTest, RowsFormattedInSlicesOnThreadsAreTheBytesOfOnePiece) {
    for (const Case& c : Cases()) {
        Model model = ModelOf(c.constants);
        RunEnd referenceEnd;
        const std::vector<std::string> rows = ReferenceRows(model, referenceEnd);
        const std::string header = "t,P1\n";
        for (uint32_t every : {1u, 3u, 100u, 4000u}) {
            const std::string expected = header + KeptRows(rows, every);
            for (uint32_t threads : {1u, 2u, 3u, 4u, 8u}) {
                for (bool startedAhead : {false, true}) {
                    RunEnd end;
                    const std::string written = WrittenRows(model, every, threads, header, end, startedAhead);
                    EXPECT_TRUE(written == expected) << c.name << ", --every " << every << ", " << threads << " threads"
                                                     << (startedAhead ? ", started ahead" : "");
                    EXPECT_EQ(end.overflowed, referenceEnd.overflowed) << c.name;
                    EXPECT_EQ(end.overflowTime, referenceEnd.overflowTime) << c.name;
                }
            }
        }
        if (c.overflows) {
            // The report names the end time of the step that overflowed, as the rows write it.
            std::string time;
            AppendNumber(time, referenceEnd.overflowTime);
            EXPECT_EQ(OverflowText(referenceEnd.overflowTime), "Overflow at t = " + time);
            EXPECT_GT(referenceEnd.overflowTime, 700);
        }
    }
}

}  // namespace
