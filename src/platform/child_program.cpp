#include "platform/child_program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace {

// The numbers the program reports for a start that failed, as the system of its users
// numbers them: 2 not found, 5 access denied, 8 not enough memory.
int StartErrorNumber(int systemError) {
    switch (systemError) {
        case ENOENT:
        case ENOTDIR: return 2;
        case EACCES:
        case EPERM: return 5;
        case ENOMEM: return 8;
        default: return systemError;
    }
}

}  // namespace

int RunChildProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    int error = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) return StartErrorNumber(error);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return StartErrorNumber(errno);
    }
    return 0;
}
