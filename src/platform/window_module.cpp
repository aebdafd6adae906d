/*
 * Finds the window backend's shared library, opens it and exchanges function tables with it.
 * LoadWindowModule tries its candidate paths in order, then hands the library a version number and
 * the Services table and receives the backend's operations. Module keeps that result, so later
 * calls skip the search; a failed attempt stores nothing, and the next call searches again.
 */
#include "platform/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/key_queue.h"
#include "platform/runtime_error.h"
#include "platform/surface.h"

namespace {

struct WindowModuleState {
    const SdlBackend* backend = nullptr;  // once loaded
};

WindowModuleState Module;

// The folder of the running program, from the link the system keeps for it.
std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    // readlink writes no terminating zero, so the string is built from the returned length.
    const std::string program(path, static_cast<size_t>(length));
    return program.substr(0, program.rfind('/'));
}

void EndProgramForWindow(int status) { EndProgram(status); }

const SdlHostServices Services = {PushKey, PushExtendedKey, KeyQueued, EndProgramForWindow, PaletteRgb,
                                  ScreenPixels};

}  // namespace

const SdlBackend* LoadWindowModule(std::string& error) {
    if (Module.backend != nullptr) return Module.backend;
    // Beside the program in a build; once installed, in the library folder beside the
    // program's folder (wherever the installation was moved), else where it was installed.
    const std::string folder = ProgramFolder();
    const std::string candidates[] = {folder + "/" + WindowModuleFileName,
                                      folder + "/../" + ETHNOSIM_MODULE_SUBDIR + "/" + WindowModuleFileName,
                                      std::string(ETHNOSIM_INSTALLED_MODULE_DIR) + "/" + WindowModuleFileName};
    void* library = nullptr;
    std::string reasons;
    for (const std::string& path : candidates) {
        // Absent files are passed over silently, so reasons holds only the failures of files that
        // exist.
        if (access(path.c_str(), F_OK) != 0) continue;
        // RTLD_NOW resolves undefined functions here, so a missing one fails the load with a
        // reason instead of ending a later call.
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr) break;
        reasons += std::string(reasons.empty() ? "" : "; ") + dlerror();
    }
    if (library == nullptr) {
        error = "cannot load the window module " + std::string(WindowModuleFileName) + ": " +
                (reasons.empty() ? "not found beside the program nor in " ETHNOSIM_INSTALLED_MODULE_DIR : reasons);
        return nullptr;
    }
    const auto entry = reinterpret_cast<SdlModuleEntry>(dlsym(library, SdlModuleEntryName));
    const SdlBackend* backend = entry != nullptr ? entry(SdlModuleVersion, &Services) : nullptr;
    if (backend == nullptr) {
        error = "the window module " + std::string(WindowModuleFileName) + " does not belong to this program";
        dlclose(library);
        return nullptr;
    }
    // The library handle stays open on this path, because the backend's code must remain mapped
    // while the pointer is in use.
    Module.backend = backend;
    return backend;
}
