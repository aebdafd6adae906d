#pragma once
// A lock that programs take on a file while they read it, check it and write it anew, so
// that two of them never do so at once. It is advisory (flock): it keeps out only those
// that take it too, which every saving of this program does.
//
// The lock is held on a hidden lock file beside the file, ".New_Mod.cf.lock", and not on
// the file itself: the file is replaced by a rename, and a lock on it would stay with the
// old file while the next program opens and locks the new one, so two would hold "the"
// lock at once. The lock file is never renamed nor removed, for the same reason (a program
// waiting on a removed lock file would win a lock that no one else sees), so it stays in
// the folder once it is made. Holding no data, it is never read nor written.

#include <string>

// The lock file's name: "." and the file's name and ".lock" beside it, the file's name
// cut short where the whole would be longer than a name can be (255 bytes).
std::string LockFileName(const std::string& path);

// A lock that is held, let go when the value goes out of scope.
struct FileLock {
    int descriptor = -1;  // the open lock file; -1: no lock held
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();
};

enum class LockTaking {
    Taken,          // the lock is held by `lock`
    HeldByAnother,  // another program held it all through the wait
    Failed,         // the lock file cannot be made or opened: `reason` says why
};
// Takes the lock of `path` into `lock` (which holds none), waiting at most
// `waitMilliseconds` for another program to let go of it. The lock file is made when there
// is none; one that is no regular file (a link, a FIFO, a device) is never opened.
LockTaking TakeFileLock(const std::string& path, int waitMilliseconds, FileLock& lock, std::string& reason);
