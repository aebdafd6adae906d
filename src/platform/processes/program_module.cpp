#include "platform/processes/program_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files/files.h"

namespace {

constexpr int MaxLoadedModules = 4;  // the window and the PDF writer, with room

struct LoadedModule {
    const ProgramModule* module = nullptr;  // its description
    const void* operations = nullptr;       // what its entry returned
};

struct ProgramModuleState {
    LoadedModule loaded[MaxLoadedModules] = {};
    int count = 0;
};

ProgramModuleState Modules;

// The loader's reason without the path that it begins with when it is the module's own
// ("/usr/lib/ethnosim/ethnosim-pdf.so: invalid ELF header"): the report names the file.
std::string LoadFailure(const std::string& path) {
    const char* reason = dlerror();
    std::string text = reason != nullptr ? reason : "cannot be loaded";
    if (text.compare(0, path.size() + 2, path + ": ") == 0) text.erase(0, path.size() + 2);
    return text;
}

// The module's library, from the first place that holds it; null with the reason.
void* OpenModule(const char* fileName, std::string& error) {
    const std::string folder = ProgramFolder();
    const std::string candidates[] = {folder + "/" + fileName,
                                      folder + "/../" + ETHNOSIM_MODULE_SUBDIR + "/" + fileName,
                                      std::string(ETHNOSIM_INSTALLED_MODULE_DIR) + "/" + fileName};
    std::string reasons;
    for (const std::string& path : candidates) {
        // Only a name that is not there is passed over; one that is there and cannot be
        // followed (a loop of symbolic links, a folder without access) says why.
        if (access(path.c_str(), F_OK) != 0) {
            if (errno != ENOENT && errno != ENOTDIR) {
                reasons += (reasons.empty() ? "" : "; ") + std::string(std::strerror(errno));
            }
            continue;
        }
        if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
        reasons += (reasons.empty() ? "" : "; ") + LoadFailure(path);
    }
    error = std::string(fileName) + ": " +
            (reasons.empty() ? "not found beside the program nor in " ETHNOSIM_INSTALLED_MODULE_DIR : reasons);
    return nullptr;
}

}  // namespace

const void* LoadProgramModule(const ProgramModule& module, std::string& error) {
    for (int i = 0; i < Modules.count; ++i) {
        if (Modules.loaded[i].module == &module) return Modules.loaded[i].operations;
    }
    assert(Modules.count < MaxLoadedModules && "more program modules than MaxLoadedModules");
    void* library = OpenModule(module.fileName, error);
    if (library == nullptr) return nullptr;
    // A library without the entry is some other library under the module's name.
    void* entry = dlsym(library, module.entryName);
    const void* operations = entry != nullptr ? module.connect(entry, module.version) : nullptr;
    if (operations == nullptr) {
        error = std::string(module.fileName) +
                (entry == nullptr ? ": not an ethnosim module" : ": from another version of ethnosim");
        dlclose(library);
        return nullptr;
    }
    if (Modules.count < MaxLoadedModules) Modules.loaded[Modules.count++] = {&module, operations};
    return operations;
}
