// Files written whole: under a temporary name beside them, then moved into place.
// [SECTION] the temporaries of writes in progress and the signals that end the program
// [SECTION] writing and naming   [SECTION] the operations
#include "platform/files/whole_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int MaxSeriesNumber = 99999;   // plot-99999.pdf: far beyond any real series
constexpr int TemporaryAttempts = 100;   // exclusive creations tried before giving up
constexpr int MaxWritesInProgress = 4;   // one at a time in the program; room to spare
// The signals that end the program by default and are sent to end it on purpose: a
// temporary file left by one of them would stay hidden for good.
constexpr int CleanedUpSignals[] = {SIGHUP, SIGINT, SIGTERM};

// [SECTION] the temporaries of writes in progress and the signals that end the program
// The signal handler reads these slots, so it can only take what was prepared for it: a
// name copied into a fixed array, and a lock-free state that says whether to remove it.
enum SlotState : int { SlotFree, SlotClaimed, SlotArmed };
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots' states");

struct TemporarySlot {
    std::atomic<int> state{SlotFree};  // SlotArmed: the file exists under `path`
    char path[PATH_MAX] = {};
};

struct WholeFileState {
    TemporarySlot temporaries[MaxWritesInProgress];
};

WholeFileState WholeFiles;

// A temporary file of this module: its name, and the slot that names it to the handler.
struct Temporary {
    std::string path;
    int slot = -1;
};

// Removes the temporaries of the writes in progress, then lets the signal end the program
// as it would have: the handler was installed with SA_RESETHAND, so the signal's own
// action is back, and the signal raised here (blocked while the handler runs) takes
// effect as soon as it returns. Only async-signal-safe calls: unlink and raise.
extern "C" void RemoveTemporariesAndEnd(int signal) {
    for (TemporarySlot& slot : WholeFiles.temporaries) {
        if (slot.state.load() == SlotArmed) unlink(slot.path);
    }
    raise(signal);
}

sigset_t CleanedUpSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : CleanedUpSignals) sigaddset(&set, signal);
    return set;
}

// The handler for each of the signals whose action is still the default one: a signal
// that is ignored (nohup) stays ignored, and one that has a handler of its own (the
// window library's, which ends the program through its event loop) keeps it.
void InstallCleanUpHandler() {
    for (int signal : CleanedUpSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction cleanUp {};
        cleanUp.sa_handler = RemoveTemporariesAndEnd;
        cleanUp.sa_mask = CleanedUpSignalSet();
        cleanUp.sa_flags = SA_RESETHAND;
        sigaction(signal, &cleanUp, nullptr);
    }
}

// The signals held back on this thread while a temporary file and its slot change
// together, so the handler never sees one without the other.
struct SignalsHeld {
    sigset_t before{};
    SignalsHeld() {
        const sigset_t held = CleanedUpSignalSet();
        pthread_sigmask(SIG_BLOCK, &held, &before);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
};

// A free slot with `path` copied in, claimed but not yet armed; -1 with errno set when
// the name is too long for any file or every slot is taken.
int ClaimSlot(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    for (int index = 0; index < MaxWritesInProgress; ++index) {
        TemporarySlot& slot = WholeFiles.temporaries[index];
        int expected = SlotFree;
        if (!slot.state.compare_exchange_strong(expected, SlotClaimed)) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        return index;
    }
    assert(false && "more whole-file writes at once than MaxWritesInProgress: raise it");
    errno = EBUSY;
    return -1;
}

void ReleaseSlot(int index) {
    if (index >= 0) WholeFiles.temporaries[index].state.store(SlotFree);
}

// The temporary file removed, and its slot with it.
void RemoveTemporary(Temporary& temporary) {
    const SignalsHeld held;
    unlink(temporary.path.c_str());
    ReleaseSlot(temporary.slot);
    temporary.slot = -1;
}

// The temporary file has been moved to its name: nothing is left to remove.
void TemporaryMoved(Temporary& temporary) {
    ReleaseSlot(temporary.slot);
    temporary.slot = -1;
}

// [SECTION] writing and naming
// Where the file name begins: after the last '/', or 0.
size_t NameStart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string SystemReason(int error, const char* otherwise) {
    return error != 0 ? std::strerror(error) : otherwise;
}

// The hidden name beside `first` of a temporary file: ".plot.pdf.PID-N.tmp". The process
// and the attempt make it unique, so the part of the name of `first` is cut short where
// the whole would be longer than a name can be: whenever `first` fits, its temporary does.
std::string TemporaryName(const std::string& first, int attempt) {
    const size_t nameStart = NameStart(first);
    std::string ending = ".";
    ending.append(std::to_string(getpid())).append("-").append(std::to_string(attempt)).append(".tmp");
    const size_t room = NAME_MAX - 1 - ending.size();  // less the leading dot
    std::string name = first.substr(0, nameStart);
    name.append(".").append(first.substr(nameStart, room)).append(ending);
    return name;
}

// A fresh hidden file beside `first`, created exclusively so that nothing else is ever
// written into, and named in a slot so that a signal that ends the program removes it;
// -1 with errno set when the directory takes none.
int CreateTemporary(const std::string& first, Temporary& temporary) {
    InstallCleanUpHandler();
    for (int attempt = 1; attempt <= TemporaryAttempts; ++attempt) {
        temporary.path = TemporaryName(first, attempt);
        const SignalsHeld held;
        temporary.slot = ClaimSlot(temporary.path);
        if (temporary.slot < 0) return -1;
        // 0666 less the umask: the file gets the permissions of any file the user creates.
        const int descriptor = open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            WholeFiles.temporaries[temporary.slot].state.store(SlotArmed);
            return descriptor;
        }
        const int systemError = errno;
        ReleaseSlot(temporary.slot);
        temporary.slot = -1;
        errno = systemError;
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// The whole content into the temporary file, and the file onto the disk.
bool WriteTemporary(int descriptor, const FileContentWriter& writeContent, DiskSync sync, std::string& error) {
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        error = SystemReason(errno, "the file cannot be written");
        close(descriptor);
        return false;
    }
    errno = 0;
    bool written = writeContent(file, error);
    if (!written && error.empty()) error = SystemReason(errno, "the content cannot be made");
    // A writer that missed a failed write of its own still leaves the stream's error mark.
    if (written && std::ferror(file) != 0) {
        error = "the file cannot be written";
        written = false;
    }
    // A full disk may show only when the last buffer goes out, or when the data is synced.
    if (written && (std::fflush(file) != 0 || (sync == DiskSync::Synced && fsync(fileno(file)) != 0))) {
        error = SystemReason(errno, "the file cannot be written");
        written = false;
    }
    if (std::fclose(file) != 0 && written) {
        error = SystemReason(errno, "the file cannot be written");
        written = false;
    }
    return written;
}

// The whole content under a temporary name beside `path`; false with the reason, and
// nothing left, when it cannot be written.
bool WriteTemporaryBeside(const std::string& path, const FileContentWriter& writeContent, DiskSync sync,
                          Temporary& temporary, std::string& error) {
    const int descriptor = CreateTemporary(path, temporary);
    if (descriptor < 0) {
        error = SystemReason(errno, "the file cannot be created");
        return false;
    }
    if (!WriteTemporary(descriptor, writeContent, sync, error)) {
        RemoveTemporary(temporary);
        return false;
    }
    return true;
}

// Where a file of its own goes: the name given when nothing holds it, or the regular
// file that an existing name leads to (through any links, which are kept).
bool ResolveTarget(const std::string& path, std::string& target, std::string& error) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            error = SystemReason(errno, "the file cannot be reached");
            return false;
        }
        target = path;
        return true;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
        return false;
    }
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        error = SystemReason(errno, "the file cannot be reached");
        return false;
    }
    target = real;
    std::free(real);
    return true;
}

// Renames the temporary file to `to` unless `to` exists; where the file system cannot
// rename that way, a hard link, which never replaces either, and the old name removed.
bool MoveWithoutReplacing(Temporary& from, const std::string& to) {
    const SignalsHeld held;
    if (renameat2(AT_FDCWD, from.path.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS) return false;
        if (link(from.path.c_str(), to.c_str()) != 0) return false;
        unlink(from.path.c_str());
    }
    TemporaryMoved(from);
    return true;
}

// Renames the temporary file to `to`, replacing what `to` held.
bool MoveReplacing(Temporary& from, const std::string& to) {
    const SignalsHeld held;
    if (std::rename(from.path.c_str(), to.c_str()) != 0) return false;
    TemporaryMoved(from);
    return true;
}

// The name of number `number` of the series: stem-n.ext; number 1 is `first` itself
// unless every name is numbered.
std::string SeriesFileName(const std::string& first, int number, SeriesNumbering numbering) {
    if (number <= 1 && numbering == SeriesNumbering::FirstBare) return first;
    // The number goes before the extension; a leading dot of a hidden name is no extension.
    const size_t nameStart = NameStart(first);
    size_t dot = first.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) dot = first.size();
    return first.substr(0, dot) + "-" + std::to_string(number) + first.substr(dot);
}

}  // namespace

// [SECTION] the operations
std::string NextFreeSeriesName(const std::string& first, SeriesNumbering numbering) {
    struct stat status {};
    for (int number = 1; number <= MaxSeriesNumber; ++number) {
        const std::string name = SeriesFileName(first, number, numbering);
        if (lstat(name.c_str(), &status) != 0) return name;
    }
    return SeriesFileName(first, MaxSeriesNumber + 1, numbering);
}

bool WriteWholeFile(const std::string& path, const FileContentWriter& writeContent, std::string& error,
                    DiskSync sync) {
    error.clear();
    std::string target;
    Temporary temporary;
    if (!ResolveTarget(path, target, error) || !WriteTemporaryBeside(target, writeContent, sync, temporary, error)) {
        return false;
    }
    if (!MoveReplacing(temporary, target)) {
        error = SystemReason(errno, "the file cannot be named");
        RemoveTemporary(temporary);
        return false;
    }
    return true;
}

bool WriteNewSeriesFile(const std::string& first, const FileContentWriter& writeContent,
                        std::string& writtenName, std::string& error, SeriesNumbering numbering) {
    writtenName.clear();
    error.clear();
    Temporary temporary;
    if (!WriteTemporaryBeside(first, writeContent, DiskSync::Synced, temporary, error)) return false;
    for (int number = 1; number <= MaxSeriesNumber; ++number) {
        const std::string name = SeriesFileName(first, number, numbering);
        if (MoveWithoutReplacing(temporary, name)) {
            writtenName = name;
            return true;
        }
        if (errno != EEXIST) {
            error = SystemReason(errno, "the file cannot be named");
            RemoveTemporary(temporary);
            return false;
        }
    }
    error = "no free name up to " + SeriesFileName(first, MaxSeriesNumber, numbering);
    RemoveTemporary(temporary);
    return false;
}
