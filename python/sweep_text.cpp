#include "sweep_text.h"

// [SECTION] the options
// [SECTION] the sweep's messages
// [SECTION] the CSV in memory

#include <cstdio>
#include <mutex>
#include <string_view>

#include "constants/design_file.h"
#include "shell/command_line.h"
#include "simulation/csv_rows.h"
#include "simulation/csv_sweep.h"

namespace {

constexpr std::string_view OverflowLineStart = "Overflow at t = ";
constexpr std::string_view ProgramPrefix = "ethnosim: ";

// [SECTION] the sweep's messages

// One sweep at a time writes to the gathered standard error (and draws the sweep's
// progress line, which has one state for the process).
std::mutex StandardErrorTurn;

// While it lives, the C library's standard error is a stream in memory: the sweep writes its
// messages there with fprintf(stderr). Python's own sys.stderr writes to the descriptor
// and is not caught. Restored on the way out, also when the sweep throws.
class GatheredStandardError {
public:
    GatheredStandardError() : kept_(stderr) {
        std::fflush(stderr);
        gathered_ = open_memstream(&text_, &size_);
        if (gathered_ != nullptr) stderr = gathered_;
    }
    GatheredStandardError(const GatheredStandardError&) = delete;
    GatheredStandardError& operator=(const GatheredStandardError&) = delete;
    ~GatheredStandardError() {
        Restore();
        std::free(text_);
    }

    bool Open() const { return gathered_ != nullptr; }
    // Standard error as it was, and the text written meanwhile.
    std::string Take() {
        Restore();
        return text_ == nullptr ? std::string() : std::string(text_, size_);
    }

private:
    void Restore() {
        if (gathered_ == nullptr) return;
        stderr = kept_;
        std::fclose(gathered_);
        gathered_ = nullptr;
    }

    FILE* kept_;
    FILE* gathered_ = nullptr;
    char* text_ = nullptr;
    size_t size_ = 0;
};

// The gathered lines into the result: each line as it stands after its last "\r" (the
// progress line, drawn in place on a terminal, is cleared with "\r" before any other).
void SortMessages(const std::string& text, SweepText& result) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        const size_t back = line.rfind('\r');
        if (back != std::string_view::npos) line.remove_prefix(back + 1);
        start = end + 1;
        if (line.empty()) continue;
        if (line.starts_with(OverflowLineStart)) {
            result.overflows.emplace_back(line);
            continue;
        }
        if (line.starts_with(ProgramPrefix)) line.remove_prefix(ProgramPrefix.size());
        if (!result.failure.empty()) result.failure.append("; ");
        result.failure.append(line);
    }
}

}  // namespace

// [SECTION] the options

bool ReadBatchOfRuns(const std::vector<std::string>& options, const ModelConstants& constants, BatchOfRuns& batch,
                     std::string& error) {
    std::vector<const char*> argv = {"ethnosim", "--csv", "-"};
    for (const std::string& option : options) argv.push_back(option.c_str());
    CommandLine line;
    if (!ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line, error)) return false;
    if (line.sweeps.empty() && line.samples.empty() && line.designFile.empty()) {
        error = "no runs to make: give --sweep, --sample (with --runs) or --design";
        return false;
    }
    // The options are the module's own (no --set, no --manifest): the request as --csv makes it.
    batch.request = CsvExportOf(line);
    CsvExport& request = batch.request;
    // The design and its checks as --csv makes them, before any output.
    if (!request.designFile.empty()) {
        if (!ReadDesignFile(request.designFile, batch.design, error)) return false;
    } else if (!request.samples.empty()) {
        batch.design = SampleDesign(request.samples, request.sampleRuns, request.seed, request.latinHypercube);
    } else {
        batch.design = GridDesign(request.sweeps);
    }
    if (!CheckDesignEntries(batch.design, constants, error)) return false;
    if (request.sharded && !CheckShardOfRuns(request.shard, batch.design.runs, error)) return false;
    if (!CheckSweepLanes(error)) return false;
    batch.range = request.sharded ? ShardRuns(request.shard, batch.design.runs) : RunRange{0, batch.design.runs};
    return true;
}

// [SECTION] the CSV in memory

SweepText MakeSweepText(const BatchOfRuns& batch, const Model& model) {
    SweepText result;
    char* bytes = nullptr;
    FILE* stream = open_memstream(&bytes, &result.size);
    if (stream == nullptr) {
        result.failure = "no memory for the CSV";
        return result;
    }
    CsvOutput output{stream, "the CSV in memory", false};

    std::vector<std::string> leadingColumns = {"run"};
    for (const SweepAxis& axis : batch.design.axes) leadingColumns.push_back(axis.name);
    CsvText header;
    AppendCsvHeader(header, leadingColumns, EthnosInUse(model.Constants));
    // Only the first shard has the header, so that the shards joined in order are the whole.
    const CsvExport& request = batch.request;
    if (!request.sharded || request.shard.index == 1) WriteCsvOutput(output, header.room.data(), header.size);

    std::string messages;
    {
        const std::lock_guard<std::mutex> turn(StandardErrorTurn);
        GatheredStandardError gathered;
        if (gathered.Open()) {
            uint64_t runsWritten = 0;
            RunDesignSweep(request, batch.design, batch.range, model, output, runsWritten);
            messages = gathered.Take();
        } else {
            messages = "no memory for the sweep's messages";
        }
    }
    std::fclose(stream);
    result.bytes.reset(bytes);
    SortMessages(messages, result);
    return result;
}
