// A lock on a file, held on a lock file beside it.
#include "platform/files/file_lock.h"

#include "platform/files/whole_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr const char* LockEnding = ".lock";
constexpr auto RetryPause = std::chrono::milliseconds(5);  // between two tries while another holds it

// Opens the lock file, made when missing: for writing where the user may, as the locks of
// some network file systems need, else for reading, which a local lock needs alone (a
// program of another user that may only read the folder's lock file still takes turns).
// O_NOFOLLOW and O_NONBLOCK: a link is not followed, and the open of a FIFO never waits.
int OpenLockFile(const std::string& name) {
    constexpr int Common = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int descriptor = open(name.c_str(), O_RDWR | Common, 0666);
    if (descriptor >= 0 || errno != EACCES) return descriptor;
    return open(name.c_str(), O_RDONLY | Common, 0666);
}

}  // namespace

std::string LockFileName(const std::string& path) { return HiddenNameBeside(path, LockEnding); }

FileLock::~FileLock() {
    if (descriptor >= 0) close(descriptor);  // closing the only descriptor lets go of the lock
}

LockTaking TakeFileLock(const std::string& path, int waitMilliseconds, FileLock& lock, std::string& reason) {
    reason.clear();
    const std::string name = LockFileName(path);
    const auto failed = [&reason](const char* why) {
        reason = why;
        return LockTaking::Failed;
    };
    // A name that holds something else is left unopened (the open of a device may act).
    struct stat info {};
    if (lstat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return failed(S_ISLNK(info.st_mode) ? "a link" : "not a regular file");
    }
    const int descriptor = OpenLockFile(name);
    if (descriptor < 0) return failed(errno == ELOOP ? "a link" : std::strerror(errno));
    // What the name held when it was opened, should it have changed since the look above.
    const bool known = fstat(descriptor, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        const int error = errno;
        close(descriptor);
        return failed(known ? "not a regular file" : std::strerror(error));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (;;) {
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            lock.descriptor = descriptor;
            return LockTaking::Taken;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            close(descriptor);
            return LockTaking::HeldByAnother;
        }
        std::this_thread::sleep_for(RetryPause);
    }
    const int error = errno;
    close(descriptor);
    return failed(std::strerror(error));
}
