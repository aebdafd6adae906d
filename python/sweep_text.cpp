#include "sweep_text.h"

// [SECTION] the options
// [SECTION] the sweep's messages
// [SECTION] the CSV in memory

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "batch/csv_rows.h"
#include "batch/csv_sweep.h"
#include "batch/design_file.h"
#include "shell/command_line.h"

namespace {

constexpr std::string_view OverflowLineStart = "Overflow at t = ";
constexpr std::string_view ProgramPrefix = "ethnosim: ";

// [SECTION] the sweep's messages

// The text in which the runs' failure names an allocation that found no memory (what()
// of std::bad_alloc, as the sweep passes it on).
constexpr std::string_view NoMemoryText = "std::bad_alloc";

// The sweep's lines into the result: each line as it stands after its last "\r" (the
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
        if (line.find(NoMemoryText) != std::string_view::npos) result.outOfMemory = true;
    }
}

// [SECTION] the CSV in memory

// The first room of the CSV; it doubles from there.
constexpr size_t FirstRoomBytes = 1u << 20;

// The CSV's bytes as the sweep writes them, in a room that doubles, never larger than the
// machine's memory. A write that finds no room is taken whole and dropped (a short write
// would end the process, as a failed write of --csv ends the program) and marks the text
// out of room: the sweep's check stops the runs at once.
struct GrowingText {
    char* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    size_t limit = 0;  // the most the room may take
    bool outOfRoom = false;
};

size_t MachineMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageBytes = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageBytes <= 0) return SIZE_MAX;
    return static_cast<size_t>(pages) * static_cast<size_t>(pageBytes);
}

// Room for `needed` bytes: the doubled room, else just what is needed; false when neither
// can be had.
bool Grow(GrowingText& text, size_t needed) {
    if (needed > text.limit) return false;
    const size_t doubled = std::min(std::max({needed, 2 * text.capacity, FirstRoomBytes}), text.limit);
    for (const size_t capacity : {doubled, needed}) {
        if (char* grown = static_cast<char*>(std::realloc(text.data, capacity))) {
            text.data = grown;
            text.capacity = capacity;
            return true;
        }
    }
    return false;
}

ssize_t WriteGrowingText(void* cookie, const char* bytes, size_t size) {
    GrowingText& text = *static_cast<GrowingText*>(cookie);
    if (text.outOfRoom) return static_cast<ssize_t>(size);
    if (size > text.capacity - text.size && (size > SIZE_MAX - text.size || !Grow(text, text.size + size))) {
        text.outOfRoom = true;
        return static_cast<ssize_t>(size);
    }
    std::memcpy(text.data + text.size, bytes, size);
    text.size += size;
    return static_cast<ssize_t>(size);
}

struct CloseStream {
    void operator()(FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<FILE, CloseStream>;

// A stream writing into `text`, unbuffered: each row block goes straight into the room.
Stream GrowingTextStream(GrowingText& text) {
    const cookie_io_functions_t calls = {nullptr, WriteGrowingText, nullptr, nullptr};
    Stream stream(fopencookie(&text, "w", calls));
    if (stream) std::setvbuf(stream.get(), nullptr, _IONBF, 0);
    return stream;
}

// Thrown by the sweep's check when the CSV is out of room.
struct CsvOutOfRoom {};

std::string MegabytesText(size_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; }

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

SweepText MakeSweepText(const BatchOfRuns& batch, const Model& model, const std::function<void()>& check) {
    SweepText result;
    GrowingText text;
    text.limit = MachineMemoryBytes();
    // Freed on every way out; handed to the result when the CSV is whole.
    std::unique_ptr<char, FreeBytes> held;
    char* messageText = nullptr;
    size_t messageSize = 0;
    uint64_t runsWritten = 0;
    {
        Stream stream = GrowingTextStream(text);
        Stream messages(open_memstream(&messageText, &messageSize));
        if (!stream || !messages) {
            messages.reset();
            std::free(messageText);
            result.failure = "no memory for the CSV";
            result.outOfMemory = true;
            return result;
        }
        CsvOutput output{stream.get(), "the CSV in memory", false};

        std::vector<std::string> leadingColumns = {"run"};
        for (const SweepAxis& axis : batch.design.axes) leadingColumns.push_back(axis.name);
        CsvText header;
        AppendCsvHeader(header, leadingColumns, EthnosInUse(model.Constants));
        // Only the first shard has the header, so that the shards joined in order are the whole.
        const CsvExport& request = batch.request;
        if (!request.sharded || request.shard.index == 1) WriteCsvOutput(output, header.room.data(), header.size);

        SweepCaller caller;
        caller.messages = messages.get();
        caller.check = [&] {
            if (text.outOfRoom) throw CsvOutOfRoom{};
            if (check) check();
        };
        try {
            RunDesignSweep(request, batch.design, batch.range, model, output, runsWritten, caller);
        } catch (const CsvOutOfRoom&) {
            // Told below, as a CSV out of room at the end is.
        } catch (...) {
            held.reset(text.data);
            messages.reset();
            std::free(messageText);
            throw;
        }
        messages.reset();  // closed: messageText holds what was written
    }
    held.reset(text.data);
    const std::string said = messageText == nullptr ? std::string() : std::string(messageText, messageSize);
    std::free(messageText);
    if (text.outOfRoom) {
        result.outOfMemory = true;
        result.failure = "the CSV of the batch does not fit in memory: it had reached " + MegabytesText(text.size) +
                         " by run " + std::to_string(batch.range.first + runsWritten) +
                         "; make it shard by shard (shard=(K, N)), or keep fewer rows (every)";
        return result;
    }
    result.bytes = std::move(held);
    result.size = text.size;
    SortMessages(said, result);
    return result;
}
