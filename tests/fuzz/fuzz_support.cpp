/*
 * Moves a fuzzer into a temporary directory while the relative paths on its command line keep
 * their meaning, and supplies it with files and a printer page. The rewritten arguments and the
 * scratch path are globals because libFuzzer and the exit handler use them after
 * EnterScratchDirectory returns. A failure to enter the directory or to read or write a file
 * aborts the process.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/processes/memory.h"
#include "platform/processes/memory_internal.h"
#include "printing/printer_page.h"

namespace {

// libFuzzer's options that name a file or a directory.
constexpr const char* PathOptions[] = {
    "-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-features_dir=", "-merge_control_file=", "-seed_inputs="};

std::string ScratchPath;
std::vector<std::string> Arguments;  // the arguments as libFuzzer reads them
std::vector<char*> ArgumentPointers;

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// With `start` "/work/", "corpus" becomes "/work/corpus"; "/tmp/a" and an empty path come back
// unchanged.
std::string Absolute(const std::string& path, const std::string& start) {
    return path.empty() || path[0] == '/' ? path : start + path;
}

// Every path among the arguments made absolute from `start` (which ends in a slash).
void AnchorArguments(int* argc, char*** argv, const std::string& start) {
    bool prefixGiven = false;
    for (int i = 0; i < *argc; ++i) {
        std::string argument = (*argv)[i];
        if (i > 0 && !StartsWith(argument, "-")) argument = Absolute(argument, start);
        for (const char* option : PathOptions) {
            if (i > 0 && StartsWith(argument, option)) {
                argument = option + Absolute(argument.substr(std::string(option).size()), start);
            }
        }
        prefixGiven = prefixGiven || StartsWith(argument, "-artifact_prefix=");
        Arguments.push_back(argument);
    }
    // libFuzzer puts the prefix straight before a file name, so the slash that ends `start` is
    // needed.
    if (!prefixGiven) Arguments.push_back("-artifact_prefix=" + start);
    // Pointers are taken only once the list is complete: a later push_back could move the strings
    // and leave them dangling.
    for (std::string& argument : Arguments) ArgumentPointers.push_back(argument.data());
    ArgumentPointers.push_back(nullptr);
    *argc = static_cast<int>(Arguments.size());
    *argv = ArgumentPointers.data();
}

void RemoveScratchDirectory() {
    std::error_code ignored;
    // The error code keeps a failed removal from throwing, since an exception leaving an exit
    // handler terminates the process.
    std::filesystem::remove_all(ScratchPath, ignored);
}

}  // namespace

void EnterScratchDirectory(int* argc, char*** argv) {
    // The starting directory has to be read before chdir changes it.
    AnchorArguments(argc, argv, std::filesystem::current_path().string() + "/");
    char pattern[] = "/tmp/ethnosim-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) {
        std::perror("ethnosim fuzz: scratch directory");
        std::abort();
    }
    ScratchPath = pattern;
    std::atexit(RemoveScratchDirectory);
}

std::string ReadSourceFile(const std::string& relativePath) {
    std::ifstream file(std::string(ETHNOSIM_SOURCE_DIR) + "/" + relativePath, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "ethnosim fuzz: cannot read %s\n", relativePath.c_str());
        std::abort();
    }
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteScratchFile(const std::string& name, const uint8_t* bytes, size_t size) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    // fclose is checked too, because buffered bytes may fail to reach the file only then.
    if (file == nullptr || (size > 0 && std::fwrite(bytes, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror("ethnosim fuzz: writing a scratch file");
        std::abort();
    }
}

void SetUpFuzzPage(PrinterPage& page) {
    FailAllocationsAfter(-1);
    page = PrinterPage{};
    SetUpProgramPage(page);
}
