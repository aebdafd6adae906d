/*
 * Spawns one process directly from an argument list and blocks until it ends, turning system
 * failures into error numbers.
 */
#include "platform/processes/child_program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/errors/runtime_error.h"

extern char** environ;

int RunChildProgram(const std::string& program, const std::vector<std::string>& arguments, bool searchPath) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const auto spawn = searchPath ? posix_spawnp : posix_spawn;
    // The spawn functions return the error number themselves and need not set errno.
    int error = spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) return ErrorNumberFor(error, FailedCall::Start, error);
    int status = 0;
    // A signal handler can interrupt the wait; EINTR retries, so the child is still reaped.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return ErrorNumberFor(errno, FailedCall::Start, errno);
    }
    return 0;
}
