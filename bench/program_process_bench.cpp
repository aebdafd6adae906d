// Whole processes of the program, started as a user starts them and waited for, in a
// folder of their own holding the bundled model: a --csv run to /dev/null (all its rows,
// and only every 4000th step's, the first and the last), and a headless start up to the
// help window that F10 closes. Beside them the start of a program that does nothing,
// the cost of starting any process here. The program is the one of this build, or the
// one ETHNOSIM_BENCH_PROGRAM names (to compare two builds).
// (The peak memory of a process is not taken here: a child started from this process
// is charged with this process's memory until it execs; ./bench uses /usr/bin/time.)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

void BM_StartUpToHelpHeadless(benchmark::State& state) {
    TimeProcess(state, ProgramUnderTest(), {"--headless", "--keys", "F10"});
}
BENCHMARK(BM_StartUpToHelpHeadless)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
