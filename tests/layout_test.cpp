// The layout of the code: each folder includes only its own headers and those of the
// folders below it, no two files include each other's headers, and no header declares
// a shared instance of the model, a run or the program's state, which are values
// handed from operation to operation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// From the bottom up: a folder may include its own headers and those of the folders
// before it.
// clang-format off
const std::vector<std::string> FolderOrder = {
    "text",          "platform/arrays", "platform/errors",  "platform/files",  "platform/processes",
    "platform/framebuffer", "platform/pictures", "platform/printer", "platform/keys", "platform/display",
    "platform/input", "platform/console", "platform/maths", "model",          "constants",       "toolkit",
    "printing",      "simulation",      "batch",            "plot",            "commands",
    "shell",
};
// clang-format on

std::string SourceRoot() { return std::string(ETHNOSIM_SOURCE_DIR) + "/src/"; }

std::string Text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The place in FolderOrder of the folder that holds `path` (relative to src/), -1 for none.
int FolderRank(const std::string& path) {
    int rank = -1;
    size_t longest = 0;
    for (size_t i = 0; i < FolderOrder.size(); ++i) {
        const std::string& folder = FolderOrder[i];
        if (path.rfind(folder + "/", 0) == 0 && folder.size() > longest) {
            rank = static_cast<int>(i);
            longest = folder.size();
        }
    }
    return rank;
}

std::string WithoutEnding(const std::string& path) { return path.substr(0, path.rfind('.')); }

// The module a file belongs to: its path without the ending, and without the "_internal"
// of a module's internal header (what its .cpp shares with the tests beyond its header).
std::string ModuleOf(const std::string& path) {
    const std::string module = WithoutEnding(path);
    const std::string internal = "_internal";
    const bool isInternal = module.size() > internal.size() &&
                            module.compare(module.size() - internal.size(), internal.size(), internal) == 0;
    return isInternal ? module.substr(0, module.size() - internal.size()) : module;
}

// Every source file of src/ (relative to it) with the project headers it includes.
std::map<std::string, std::set<std::string>> Includes() {
    std::map<std::string, std::set<std::string>> includes;
    const std::string include = "#include \"";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceRoot())) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().string().substr(SourceRoot().size());
        const std::string text = Text(entry.path().string());
        std::set<std::string>& of = includes[path];
        for (size_t at = text.find(include); at != std::string::npos; at = text.find(include, at + 1)) {
            const size_t start = at + include.size();
            of.insert(text.substr(start, text.find('"', start) - start));
        }
    }
    return includes;
}

TEST(LayoutTest, FoldersIncludeOnlyThemselvesAndTheFoldersBelow) {
    const auto includes = Includes();
    ASSERT_GT(includes.size(), 50u) << "the sources are read from " << SourceRoot();
    for (const auto& [path, headers] : includes) {
        const int rank = FolderRank(path);
        EXPECT_GE(rank, 0) << path << " lies in no folder of the order";
        for (const std::string& header : headers) {
            const int headerRank = FolderRank(header);
            EXPECT_GE(headerRank, 0) << path << " includes " << header << ", which lies in no folder of the order";
            EXPECT_LE(headerRank, rank) << path << " includes " << header << " of a folder above its own";
        }
    }
}

TEST(LayoutTest, NoTwoFilesIncludeEachOthersHeaders) {
    const auto includes = Includes();
    // The modules (a header and its .cpp) that each module includes.
    std::map<std::string, std::set<std::string>> uses;
    for (const auto& [path, headers] : includes) {
        for (const std::string& header : headers) {
            if (ModuleOf(header) != ModuleOf(path)) uses[ModuleOf(path)].insert(ModuleOf(header));
        }
    }
    for (const auto& [module, used] : uses) {
        for (const std::string& other : used) {
            const auto back = uses.find(other);
            EXPECT_FALSE(back != uses.end() && back->second.count(module) != 0)
                << module << " and " << other << " include each other's headers";
        }
    }
}

// An internal header declares what its module's .cpp defines beyond the module's header;
// included there, it has the compiler check every declaration against its definition.
TEST(LayoutTest, EveryInternalHeaderIsIncludedByTheSourceThatDefinesIt) {
    const auto includes = Includes();
    for (const auto& [path, headers] : includes) {
        if (ModuleOf(path) == WithoutEnding(path) || path.substr(path.size() - 2) != ".h") continue;
        const std::string source = ModuleOf(path) + ".cpp";
        const auto defining = includes.find(source);
        ASSERT_NE(defining, includes.end()) << path << " is the internal header of " << source << ", which is missing";
        EXPECT_EQ(defining->second.count(path), 1u) << source << " does not include its internal header " << path;
    }
}

TEST(LayoutTest, NoHeaderDeclaresASharedModelRunOrProgramState) {
    const char* const types[] = {"Model",        "ModelConstants", "ModelState",  "RunRecord",
                                 "PlotSettings", "CommandState",   "ProgramState"};
    for (const auto& [path, headers] : Includes()) {
        if (path.size() < 2 || path.substr(path.size() - 2) != ".h") continue;
        std::istringstream text(Text(SourceRoot() + path));
        for (std::string line; std::getline(text, line);) {
            std::istringstream words(line);
            std::string word;
            if (!(words >> word) || word != "extern") continue;
            if (words >> word && word == "const") words >> word;
            for (const char* type : types) EXPECT_NE(word, type) << path << " declares a shared instance: " << line;
        }
    }
}

}  // namespace
