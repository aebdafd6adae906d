// Files written whole: under a temporary name beside them, then moved into place.
// [SECTION] the temporaries of writes in progress and the signals that end the program
// [SECTION] writing and naming   [SECTION] the operations
#include "platform/files/whole_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files/rename_without_replacing.h"

namespace {

constexpr int MaxSeriesNumber = 99999;  // plot-99999.pdf: far beyond any real series
constexpr int TemporaryAttempts = 100;  // exclusive creations tried before giving up
constexpr int MaxWritesInProgress = 4;  // one at a time in the program; room to spare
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

// What protects a file that is replaced, to be given to the new one.
struct Protection {
    bool known = false;  // false: a new file, made as any file the user makes
    mode_t mode = 0;     // its permission bits
    uid_t owner = 0;
    gid_t group = 0;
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

std::string SystemReason(int error, const char* otherwise) { return error != 0 ? std::strerror(error) : otherwise; }

// The hidden name beside `first` of a temporary file: ".plot.pdf.PID-N.tmp". The process
// and the attempt make it unique, so the part of the name of `first` is cut short where
// the whole would be longer than a name can be: whenever `first` fits, its temporary does.
std::string TemporaryName(const std::string& first, int attempt) {
    std::string ending = ".";
    ending.append(std::to_string(getpid())).append("-").append(std::to_string(attempt)).append(".tmp");
    return HiddenNameBeside(first, ending);
}

// A fresh hidden file beside `first`, created exclusively so that nothing else is ever
// written into, and named in a slot so that a signal that ends the program removes it;
// -1 with errno set when the directory takes none. It is made with `creationMode` less
// the umask.
int CreateTemporary(const std::string& first, mode_t creationMode, Temporary& temporary) {
    InstallCleanUpHandler();
    for (int attempt = 1; attempt <= TemporaryAttempts; ++attempt) {
        temporary.path = TemporaryName(first, attempt);
        const SignalsHeld held;
        temporary.slot = ClaimSlot(temporary.path);
        if (temporary.slot < 0) return -1;
        const int descriptor = open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, creationMode);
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

// The protection of the regular file at `path`; not known where there is none.
Protection ProtectionOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return {true, static_cast<mode_t>(info.st_mode & 0777), info.st_uid, info.st_gid};
}

// Gives the open file the group and owner of `protection` where the system allows it,
// then its permissions: those of the group cut to everyone else's where the group could
// not be given, so that the group the file has instead gains nothing.
bool GiveProtection(int descriptor, const Protection& protection, std::string& error) {
    const uid_t owner = geteuid() == 0 ? protection.owner : static_cast<uid_t>(-1);
    if (fchown(descriptor, owner, protection.group) != 0) {
        // Refused to a user not in the group (or by the file system): looked at below.
    }
    struct stat now {};
    if (fstat(descriptor, &now) != 0) {
        error = SystemReason(errno, "the file cannot be reached");
        return false;
    }
    mode_t mode = protection.mode;
    if (now.st_gid != protection.group) mode &= static_cast<mode_t>(~S_IRWXG | ((mode & S_IRWXO) << 3));
    // A file system that keeps no permissions (FAT) refuses to set them: nothing to keep there.
    if (fchmod(descriptor, mode) != 0 && errno != EPERM && errno != ENOTSUP) {
        error = SystemReason(errno, "the file cannot be protected");
        return false;
    }
    return true;
}

// The whole content under a temporary name beside `path`, given `protection` where it is
// known (until then the file is its owner's alone, 0600: no one else opens it meanwhile);
// false with the reason, and nothing left, when it cannot be written.
bool WriteTemporaryBeside(const std::string& path, const Protection& protection, const FileContentWriter& writeContent,
                          DiskSync sync, Temporary& temporary, std::string& error) {
    // 0666 less the umask: a new file gets the permissions of any file the user creates.
    const int descriptor = CreateTemporary(path, protection.known ? 0600 : 0666, temporary);
    if (descriptor < 0) {
        error = SystemReason(errno, "the file cannot be created");
        return false;
    }
    if (protection.known && !GiveProtection(descriptor, protection, error)) {
        close(descriptor);
        RemoveTemporary(temporary);
        return false;
    }
    if (!WriteTemporary(descriptor, writeContent, sync, error)) {
        RemoveTemporary(temporary);
        return false;
    }
    return true;
}

// Where a file of its own goes: the name given when nothing holds it, or the regular
// file that an existing name leads to (through any links, which are kept), unless that
// file is read-only.
bool ResolveTarget(const std::string& path, std::string& target, std::string& error) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 && errno == ENOENT) {
        target = path;
        return true;
    }
    if (!RealRegularFile(path, target, error)) return false;
    if (IsReadOnlyFile(target)) {
        error = "read-only";
        return false;
    }
    return true;
}

// Renames the temporary file to `to` unless `to` exists; where the file system cannot
// rename that way, a hard link, which never replaces either, and the old name removed.
bool MoveWithoutReplacing(Temporary& from, const std::string& to) {
    const SignalsHeld held;
    if (RenameWithoutReplacing(from.path.c_str(), to.c_str()) != 0) {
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

bool RealRegularFile(const std::string& path, std::string& target, std::string& reason) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        reason = SystemReason(errno, "the file cannot be reached");
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        reason = SystemReason(errno, "the file cannot be reached");
        return false;
    }
    target = real;
    std::free(real);
    return true;
}

std::string HiddenNameBeside(const std::string& path, std::string_view ending) {
    const size_t nameStart = NameStart(path);
    const size_t room = NAME_MAX - 1 - ending.size();  // less the leading dot
    return path.substr(0, nameStart).append(".").append(path.substr(nameStart, room)).append(ending);
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    // By the ids the program runs with, as the open of the file for writing would be judged.
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT;
}

bool WriteWholeFile(const std::string& path, const FileContentWriter& writeContent, std::string& error, DiskSync sync) {
    return WriteWholeFileProtectedAs(path, path, writeContent, error, sync);
}

bool WriteWholeFileProtectedAs(const std::string& path, const std::string& protectionOf,
                               const FileContentWriter& writeContent, std::string& error, DiskSync sync) {
    error.clear();
    std::string target;
    Temporary temporary;
    if (!ResolveTarget(path, target, error) ||
        !WriteTemporaryBeside(target, ProtectionOf(protectionOf), writeContent, sync, temporary, error)) {
        return false;
    }
    if (!MoveReplacing(temporary, target)) {
        error = SystemReason(errno, "the file cannot be named");
        RemoveTemporary(temporary);
        return false;
    }
    return true;
}

bool WriteNewSeriesFile(const std::string& first, const FileContentWriter& writeContent, std::string& writtenName,
                        std::string& error, SeriesNumbering numbering) {
    writtenName.clear();
    error.clear();
    Temporary temporary;
    if (!WriteTemporaryBeside(first, Protection{}, writeContent, DiskSync::Synced, temporary, error)) return false;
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

bool WriteNewSeriesGroup(const std::string& stem, const std::vector<std::string>& endings,
                         const SeriesMemberWriter& writeMember, std::vector<std::string>& writtenNames,
                         std::string& error) {
    writtenNames.clear();
    error.clear();
    assert(!endings.empty() && endings.size() <= MaxWritesInProgress && "a group's temporaries exist at once");
    const auto namesOf = [&stem, &endings](int number) {
        std::vector<std::string> names;
        for (const std::string& ending : endings) names.push_back(stem + "-" + std::to_string(number) + ending);
        return names;
    };
    const auto anyHeld = [](const std::vector<std::string>& names) {
        struct stat status {};
        return std::any_of(names.begin(), names.end(),
                           [&status](const std::string& name) { return lstat(name.c_str(), &status) == 0; });
    };
    int number = 1;
    while (number <= MaxSeriesNumber && anyHeld(namesOf(number))) ++number;
    if (number > MaxSeriesNumber) {
        error = "no free name up to " + namesOf(MaxSeriesNumber).front();
        return false;
    }
    const std::vector<std::string> names = namesOf(number);
    std::vector<Temporary> temporaries(names.size());
    const auto removeFrom = [&temporaries](size_t first) {
        for (size_t i = first; i < temporaries.size(); ++i) RemoveTemporary(temporaries[i]);
    };
    for (size_t i = 0; i < names.size(); ++i) {
        const FileContentWriter write = [&](std::FILE* file, std::string& reason) {
            return writeMember(names, i, file, reason);
        };
        if (!WriteTemporaryBeside(names[i], Protection{}, write, DiskSync::Synced, temporaries[i], error)) {
            removeFrom(0);
            return false;
        }
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (MoveWithoutReplacing(temporaries[i], names[i])) continue;
        error = errno == EEXIST ? "the name " + names[i] + " was taken meanwhile"
                                : SystemReason(errno, "the file cannot be named");
        for (size_t moved = 0; moved < i; ++moved) unlink(names[moved].c_str());
        removeFrom(i);
        return false;
    }
    writtenNames = names;
    return true;
}

bool WriteAllBytes(std::FILE* file, const void* data, size_t size, std::string& error) {
    if (size == 0 || std::fwrite(data, 1, size, file) == size) return true;
    error = std::strerror(errno);
    return false;
}
