/*
 * Turns a failed operation into a numbered report and exit status. ErrorNumberFor picks the number
 * from an errno, RuntimeError prints the line built by RuntimeErrorText, and EndProgram runs what
 * AtProgramEnd stacked in the shared End before exiting. An action must be registered before the
 * end begins to be sure of running.
 */
#include "platform/errors/runtime_error.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "text/shown_text.h"

namespace {

constexpr int MaxEndActions = 16;

struct EndState {
    void (*actions[MaxEndActions])() = {};
    int count = 0;
    bool ending = false;  // an end action that fails must not start the end again
};

EndState End;

}  // namespace

int ErrorNumberFor(int systemError, FailedCall call, int otherwise) {
    switch (systemError) {
        // With ENOENT, reading a missing file gives 2, while creating one in a missing folder
        // gives 3.
        case ENOENT: return call == FailedCall::Create ? ErrorPathNotFound : ErrorFileNotFound;
        case ENOTDIR: return call == FailedCall::Start ? ErrorFileNotFound : ErrorPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS: return ErrorAccessDenied;
        case ENOMEM: return call == FailedCall::Start ? ErrorNotEnoughMemory : otherwise;
        default: return otherwise;
    }
}

void AtProgramEnd(void (*action)()) {
    assert(End.count < MaxEndActions && "more end actions than MaxEndActions: raise it");
    if (End.count < MaxEndActions) End.actions[End.count++] = action;
}

void EndProgram(int status) {
    if (!End.ending) {
        // Set before the loop: an action that calls EndProgram again goes straight to the exit,
        // and those still stacked are skipped.
        End.ending = true;
        while (End.count > 0) End.actions[--End.count]();
    }
    std::fflush(stdout);
    std::exit(status);
}

std::string RuntimeErrorText(int number, std::string_view place, std::string_view reason) {
    std::string line = "Runtime error " + std::to_string(number) + " at " + std::string(place);
    if (!reason.empty()) line.append(": ").append(reason);
    return line;
}

void RuntimeError(int number, std::string_view place, std::string_view reason) {
    const std::string line = RuntimeErrorText(number, place, reason);
    // Flushed first so that earlier output precedes the report where both streams share a
    // terminal.
    std::fflush(stdout);
    // The place names a file or a device as the user gave it: shown, never raw.
    std::fprintf(stderr, "%s\n", ShownSystemText(line).c_str());
    EndProgram(number);
}
