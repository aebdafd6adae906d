#include "simulation/csv_sweep.h"

// [SECTION] blocks: the header before a run's rows
// [SECTION] workers: the processes that make the runs
// [SECTION] the parent: blocks read ahead, written in run order

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/errors/runtime_error.h"
#include "simulation/csv_rows.h"
#include "simulation/sweep_progress.h"

namespace {

constexpr size_t BlockHeaderBytes = 32;          // run, row bytes, overflow time, overflowed
constexpr size_t ReadPieceBytes = 1 << 20;       // taken from a pipe at a time
constexpr int PipeBytes = 1 << 20;               // asked for each pipe; the system may give less
constexpr size_t ReadAheadBudget = 64u << 20;    // bytes held ahead of the output, all workers together
constexpr size_t MinReadAheadBytes = 4u << 20;   // each worker may always get this far ahead
constexpr int PollTimeoutMs = 250;               // the progress line is redrawn at least this often

struct BlockHeader {
    uint64_t run = 0;          // 0-based
    uint64_t rowBytes = 0;     // the bytes of rows after the header
    double overflowTime = 0;
    uint64_t overflowed = 0;   // 1 when the run stopped at an overflow
};

struct Worker {
    pid_t pid = -1;           // -1 once reaped
    int pipe = -1;            // read end; -1 once the worker closed it
    CsvText inbox;            // bytes received; those before `begin` are written out
    size_t begin = 0;
    size_t counted = 0;       // complete blocks up to here have been counted as done
};

struct SweepState {
    std::vector<Worker> workers;
    bool stopRegistered = false;  // StopWorkers is an end action
};

SweepState Sweep;

// [SECTION] blocks

void PutHeader(char* at, const BlockHeader& header) {
    std::memcpy(at, &header.run, 8);
    std::memcpy(at + 8, &header.rowBytes, 8);
    std::memcpy(at + 16, &header.overflowTime, 8);
    std::memcpy(at + 24, &header.overflowed, 8);
}

BlockHeader TakeHeader(const char* at) {
    BlockHeader header;
    std::memcpy(&header.run, at, 8);
    std::memcpy(&header.rowBytes, at + 8, 8);
    std::memcpy(&header.overflowTime, at + 16, 8);
    std::memcpy(&header.overflowed, at + 24, 8);
    return header;
}

// The bytes of the whole block that starts at `offset`, or 0 while it is incomplete.
size_t CompleteBlockAt(const Worker& worker, size_t offset) {
    if (worker.inbox.size - offset < BlockHeaderBytes) return 0;
    const BlockHeader header = TakeHeader(worker.inbox.room.data() + offset);
    const size_t bytes = BlockHeaderBytes + header.rowBytes;
    return worker.inbox.size - offset >= bytes ? bytes : 0;
}

// [SECTION] workers

bool WriteAll(int descriptor, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The runs first, first + jobs, ...: each a block of the header and the rows, sent
// whole. The worker leaves with _exit, so nothing of the program's (buffered output, end
// actions) is done twice.
[[noreturn]] void WorkerMain(const CsvExport& sweep, const Model& base, uint64_t runs, uint32_t jobs, uint32_t first, int pipe) {
    Model model = base;
    CsvText text;
    std::vector<double> values;
    std::string prefix;
    for (uint64_t run = first; run < runs; run += jobs) {
        text.size = 0;
        MakeRoom(text, BlockHeaderBytes);
        text.size = BlockHeaderBytes;
        SetSweepRun(sweep.sweeps, run, model.Constants, values);
        prefix = std::to_string(run + 1) + ",";
        for (double value : values) prefix += ShortestText(value) + ",";
        const RunEnd end = AppendRunRows(text, model, sweep.timeScale, sweep.every, prefix);
        PutHeader(text.room.data(), {run, text.size - BlockHeaderBytes, end.overflowTime, end.overflowed ? 1u : 0u});
        if (!WriteAll(pipe, text.room.data(), text.size)) _exit(1);
    }
    _exit(0);
}

// Ends every worker still there; an end action too, so that no worker outlives a
// program that stops on a failed write.
void StopWorkers() {
    for (Worker& worker : Sweep.workers) {
        if (worker.pid > 0) {
            kill(worker.pid, SIGKILL);
            waitpid(worker.pid, nullptr, 0);
            worker.pid = -1;
        }
        if (worker.pipe >= 0) close(worker.pipe);
        worker.pipe = -1;
    }
}

bool StartWorkers(const CsvExport& sweep, const Model& base, uint64_t runs, uint32_t jobs, std::string& error) {
    Sweep.workers.assign(jobs, Worker{});
    std::fflush(nullptr);
    for (uint32_t j = 0; j < jobs; ++j) {
        int ends[2];
        if (pipe(ends) != 0) {
            error = std::strerror(errno);
            return false;
        }
        fcntl(ends[1], F_SETPIPE_SZ, PipeBytes);  // fewer, larger reads; the default works too
        const pid_t pid = fork();
        if (pid < 0) {
            error = std::strerror(errno);
            close(ends[0]);
            close(ends[1]);
            return false;
        }
        if (pid == 0) {
            for (uint32_t k = 0; k < j; ++k) close(Sweep.workers[k].pipe);
            close(ends[0]);
            WorkerMain(sweep, base, runs, jobs, j, ends[1]);
        }
        close(ends[1]);
        fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
        Sweep.workers[j].pid = pid;
        Sweep.workers[j].pipe = ends[0];
    }
    return true;
}

std::string EndText(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Waits for the worker; false with how it ended when that was not a clean exit.
bool ReapWorker(Worker& worker, std::string& how) {
    int status = 0;
    while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    worker.pid = -1;
    how = EndText(status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// [SECTION] the parent

// Takes what the worker's pipe holds now; counts the blocks it completed.
uint64_t ReadFromWorker(Worker& worker) {
    char* at = MakeRoom(worker.inbox, ReadPieceBytes);
    const ssize_t got = read(worker.pipe, at, ReadPieceBytes);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    if (got <= 0) {
        close(worker.pipe);
        worker.pipe = -1;
        return 0;
    }
    worker.inbox.size += static_cast<size_t>(got);
    uint64_t completed = 0;
    while (const size_t bytes = CompleteBlockAt(worker, worker.counted)) {
        worker.counted += bytes;
        ++completed;
    }
    return completed;
}

// Drops the written block; the bytes after it move to the front once they are the
// smaller part, so the inbox neither grows without end nor is moved for every block.
void ConsumeBlock(Worker& worker, size_t bytes) {
    CsvText& inbox = worker.inbox;
    worker.begin += bytes;
    if (worker.begin == inbox.size) {
        worker.begin = worker.counted = inbox.size = 0;
    } else if (worker.begin > inbox.size - worker.begin) {
        std::memmove(inbox.room.data(), inbox.room.data() + worker.begin, inbox.size - worker.begin);
        inbox.size -= worker.begin;
        worker.counted -= worker.begin;
        worker.begin = 0;
    }
}

void WaitForBlocks(uint64_t next, size_t readAhead, uint64_t& done) {
    const size_t jobs = Sweep.workers.size();
    std::vector<pollfd> polled;
    std::vector<Worker*> owners;
    for (size_t j = 0; j < jobs; ++j) {
        Worker& worker = Sweep.workers[j];
        // A worker far ahead waits (its pipe fills) until the output reaches it; the one
        // whose run is written next is always read.
        const bool needed = j == next % jobs;
        if (worker.pipe < 0 || (!needed && worker.inbox.size - worker.begin >= readAhead)) continue;
        polled.push_back({worker.pipe, POLLIN, 0});
        owners.push_back(&worker);
    }
    if (poll(polled.data(), polled.size(), PollTimeoutMs) <= 0) return;
    for (size_t i = 0; i < polled.size(); ++i) {
        if (polled[i].revents != 0) done += ReadFromWorker(*owners[i]);
    }
}

}  // namespace

uint32_t AvailableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
        return static_cast<uint32_t>(CPU_COUNT(&cores));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

int RunCsvSweep(const CsvExport& sweep, const Model& base, CsvOutput& output) {
    const uint64_t runs = SweepRunCount(sweep.sweeps);
    const uint32_t asked = sweep.jobs != 0 ? sweep.jobs : std::min(AvailableCores(), MaxSweepJobs);
    const auto jobs = static_cast<uint32_t>(std::clamp<uint64_t>(asked, 1, runs));
    if (!Sweep.stopRegistered) AtProgramEnd(StopWorkers);
    Sweep.stopRegistered = true;
    std::string error;
    if (!StartWorkers(sweep, base, runs, jobs, error)) {
        StopWorkers();
        std::fprintf(stderr, "ethnosim: the sweep's worker processes cannot be started: %s\n", error.c_str());
        return 1;
    }
    const size_t readAhead = std::max(MinReadAheadBytes, ReadAheadBudget / jobs);
    StartSweepProgress(runs);
    int status = 0;
    uint64_t done = 0;
    for (uint64_t next = 0; next < runs;) {
        Worker& worker = Sweep.workers[next % jobs];
        const size_t bytes = CompleteBlockAt(worker, worker.begin);
        if (bytes == 0) {
            if (worker.pipe < 0) {
                ClearSweepProgress();
                std::string how;
                kill(worker.pid, SIGKILL);  // no effect on one that has ended, as it should have
                ReapWorker(worker, how);
                std::fprintf(stderr, "ethnosim: a worker process of the sweep ended (%s) before run %llu was done\n",
                             how.c_str(), static_cast<unsigned long long>(next + 1));
                StopWorkers();
                return 1;
            }
            WaitForBlocks(next, readAhead, done);
            ShowSweepProgress(done);
            continue;
        }
        const char* block = worker.inbox.room.data() + worker.begin;
        const BlockHeader header = TakeHeader(block);
        assert(header.run == next && "worker j sends the runs j, j + J, ... in this order");
        WriteCsvOutput(output, block + BlockHeaderBytes, header.rowBytes);
        if (header.overflowed != 0) {
            ClearSweepProgress();
            std::fprintf(stderr, "%s in run %llu\n", OverflowText(header.overflowTime).c_str(),
                         static_cast<unsigned long long>(next + 1));
            status = 1;
        }
        ConsumeBlock(worker, bytes);
        ++next;
    }
    ClearSweepProgress();
    for (Worker& worker : Sweep.workers) {
        if (worker.pipe >= 0) close(worker.pipe);
        worker.pipe = -1;
        std::string how;
        if (!ReapWorker(worker, how)) {
            std::fprintf(stderr, "ethnosim: a worker process of the sweep ended with %s\n", how.c_str());
            status = 1;
        }
    }
    Sweep.workers.clear();
    return status;
}
