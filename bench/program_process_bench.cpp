// Whole processes of the program, started as a user starts them and waited for, in a
// folder of their own holding the bundled model: a --csv run to /dev/null (all its rows,
// and only every 4000th step's, the first and the last), the bands of a sample of 10,000
// runs, the sensitivity indices of 8 ranges (10,240 runs), a fit of 3 entries to 100 observations (fit_fixture.h), and
// a headless start up to the help window that F10 closes.
// Beside them the start of a program that does nothing, the cost of starting any process here. The program is the one
// of this build, or the one ETHNOSIM_BENCH_PROGRAM names (to compare two builds). (The peak memory of a process is not
// taken here: a child started from this process is charged with this process's memory until it execs; ./bench uses
// /usr/bin/time.)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "batch/csv_sweep.h"
#include "bench_support.h"
#include "fit_fixture.h"

extern char** environ;

namespace {

// A scratch folder with the bundled model, removed again at the end.
struct ModelFolder {
    std::filesystem::path path;
    ModelFolder() {
        char pattern[] = "/tmp/ethnosim-process-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        path = pattern;
        std::filesystem::copy_file(std::filesystem::path(ETHNOSIM_SOURCE_DIR) / "data" / "New_Mod.cf",
                                   path / "New_Mod.cf");
    }
    ~ModelFolder() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
};

std::string ProgramUnderTest() {
    const char* named = std::getenv("ETHNOSIM_BENCH_PROGRAM");
    return named != nullptr && *named != 0 ? named : ETHNOSIM_BINARY;
}

// Starts the program with `arguments` in `folder`, output to /dev/null, and waits; the
// exit status, or -1 when it could not start.
int RunProcess(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string here = std::filesystem::current_path();
    if (chdir(folder.c_str()) != 0) return -1;
    pid_t child = 0;
    const int started = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (chdir(here.c_str()) != 0 || started != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void TimeProcess(benchmark::State& state, const std::string& program, const std::vector<std::string>& arguments) {
    ModelFolder folder;
    for (auto _ : state) {
        if (RunProcess(program, arguments, folder.path) != 0) {
            state.SkipWithError(("the process did not end with status 0: " + program).c_str());
            break;
        }
    }
}

void BM_ProcessThatDoesNothing(benchmark::State& state) { TimeProcess(state, "/bin/true", {}); }
BENCHMARK(BM_ProcessThatDoesNothing)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CsvProcess(benchmark::State& state) { TimeProcess(state, ProgramUnderTest(), {"--csv", "/dev/null"}); }
BENCHMARK(BM_CsvProcess)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CsvProcessEvery4000(benchmark::State& state) {
    TimeProcess(state, ProgramUnderTest(), {"--csv", "/dev/null", "--every", "4000"});
}
BENCHMARK(BM_CsvProcessEvery4000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The median of `times`, which it sorts.
double Median(std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n == 0 ? 0 : n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

void BM_CsvProcessBesideEarlier(benchmark::State& state) {
    const char* earlier = std::getenv("ETHNOSIM_EARLIER_PROGRAM");
    if (earlier == nullptr || *earlier == 0) {
        state.SkipWithError("ETHNOSIM_EARLIER_PROGRAM names no program to compare with");
        return;
    }
    const std::vector<std::string> arguments = {"--csv", "/dev/null"};
    const std::string program = ProgramUnderTest();
    ModelFolder folder;
    std::vector<double> thisTimes, earlierTimes;
    for (auto _ : state) {
        for (const bool thisOne : {false, true}) {
            const auto start = std::chrono::steady_clock::now();
            if (RunProcess(thisOne ? program : earlier, arguments, folder.path) != 0) {
                state.SkipWithError(
                    ("the process did not end with status 0: " + (thisOne ? program : earlier)).c_str());
                return;
            }
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                                  .count();
            (thisOne ? thisTimes : earlierTimes).push_back(ms);
        }
    }
    const double thisMs = Median(thisTimes);
    const double earlierMs = Median(earlierTimes);
    state.counters["this_ms"] = thisMs;
    state.counters["earlier_ms"] = earlierMs;
    state.counters["ratio"] = thisMs / earlierMs;
}
BENCHMARK(BM_CsvProcessBesideEarlier)->Iterations(40)->UseRealTime()->Unit(benchmark::kMillisecond);

// --fit of the fixture's 3 entries to its 100 observations, on one job per core; the
// evaluations it makes (from its manifest, once after the timed rounds) and their rate.
void BM_FitProcess3Entries(benchmark::State& state) {
    const FitFixture fixture = MakeFitFixture();
    ModelFolder folder;
    {
        std::ofstream file(folder.path / "obs.csv", std::ios::binary);
        file << fixture.observations;
    }
    std::vector<std::string> arguments = {"--fit", "--data", "obs.csv"};
    for (const std::string& free : fixture.free) arguments.insert(arguments.end(), {"--free", free});
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (RunProcess(ProgramUnderTest(), arguments, folder.path) != 0) {
            state.SkipWithError("the fit did not end with status 0");
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    arguments.insert(arguments.end(), {"--manifest", "fit.json"});
    if (RunProcess(ProgramUnderTest(), arguments, folder.path) != 0) return;
    std::ifstream manifest(folder.path / "fit.json");
    const std::string text((std::istreambuf_iterator<char>(manifest)), std::istreambuf_iterator<char>());
    const size_t at = text.find("\"evaluations\": ");
    const double evaluations = at == std::string::npos ? 0 : std::strtod(text.c_str() + at + 15, nullptr);
    state.counters["evaluations"] = evaluations;
    state.counters["evaluations_per_s"] = evaluations / (seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FitProcess3Entries)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SweepProcess10000Runs(benchmark::State& state) {
    static double oneJobSeconds = 0;  // set by the one-job sweep, measured first
    const bool allCores = state.range(0) == 0;
    const uint32_t jobs = allCores ? AvailableCores() : 1;
    const std::vector<std::string> arguments = {
        "--csv", "sweep.csv", "--every", "4000", "--sweep", "KPii[1]=0.5:1.5:10000", "--jobs", std::to_string(jobs)};
    ModelFolder folder;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (RunProcess(ProgramUnderTest(), arguments, folder.path) != 0) {
            state.SkipWithError("the sweep did not end with status 0");
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    seconds /= static_cast<double>(state.iterations());
    state.counters["runs_per_s"] = 10000 / seconds;
    state.counters["jobs"] = jobs;
    state.counters["cores"] = AvailableCores();
    if (!allCores) oneJobSeconds = seconds;
    if (allCores && oneJobSeconds > 0) state.counters["speedup"] = oneJobSeconds / seconds;
}
// Arg 1: --jobs 1, measured first; arg 0: one job per core.
BENCHMARK(BM_SweepProcess10000Runs)->Apply(OneCoreThenAll);

// The bands of 10,000 runs with every row, on every core: the runs step together through
// blocks of time and each row's percentiles are taken over all of them (its peak memory is
// the ./benchmark table's).
void BM_BandsProcess10000Runs(benchmark::State& state) {
    TimeProcess(state, ProgramUnderTest(),
                {"--csv", "/dev/null", "--sample", "KPii[1]=0.5:1.5", "--runs", "10000", "--bands", "5,25,50,75,95"});
    state.counters["cores"] = AvailableCores();
}
BENCHMARK(BM_BandsProcess10000Runs)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The sensitivity indices of four outputs to 8 ranges of the bundled model, N = 1024: the
// 10,240 runs of the design with every step tallied, on every core, then 1000 resamples.
void BM_SobolProcess8Ranges(benchmark::State& state) {
    std::vector<std::string> arguments = {"--csv", "/dev/null", "--runs", "1024"};
    for (const char* range :
         {"KPm[1]=0.004:0.006", "KPm[2]=0.008:0.012", "KPsp[1]=0.003:0.005", "KPo[1]=0.003:0.004",
          "KPe[1]=0.0001:0.0003", "KPp[1]=0.0008:0.0012", "KPii[1]=1.5:2.5", "KPc[1]=0.0008:0.0012"}) {
        arguments.insert(arguments.end(), {"--sample", range});
    }
    for (const char* output : {"max(P1)", "argmax(P1)", "end(O2)", "mean(I1)"}) {
        arguments.insert(arguments.end(), {"--sobol", output});
    }
    TimeProcess(state, ProgramUnderTest(), arguments);
    state.counters["cores"] = AvailableCores();
}
BENCHMARK(BM_SobolProcess8Ranges)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StartUpToHelpHeadless(benchmark::State& state) {
    TimeProcess(state, ProgramUnderTest(), {"--headless", "--keys", "F10"});
}
BENCHMARK(BM_StartUpToHelpHeadless)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
