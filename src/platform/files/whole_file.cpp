// Files written whole: under a temporary name beside them, then moved into place.
#include "platform/files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int MaxSeriesNumber = 99999;   // plot-99999.pdf: far beyond any real series
constexpr int TemporaryAttempts = 100;   // exclusive creations tried before giving up

// Where the file name begins: after the last '/', or 0.
size_t NameStart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string SystemReason(int error, const char* otherwise) {
    return error != 0 ? std::strerror(error) : otherwise;
}

// A fresh hidden file beside `first`, created exclusively so that nothing else is ever
// written into; -1 with errno set when the directory takes none.
int CreateTemporary(const std::string& first, std::string& temporary) {
    const size_t nameStart = NameStart(first);
    const std::string stem = first.substr(0, nameStart) + "." + first.substr(nameStart) + "." +
                             std::to_string(getpid()) + "-";
    for (int attempt = 1; attempt <= TemporaryAttempts; ++attempt) {
        temporary = stem + std::to_string(attempt) + ".tmp";
        // 0666 less the umask: the file gets the permissions of any file the user creates.
        const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    errno = EEXIST;
    return -1;
}

// The whole content into the temporary file, and the file onto the disk.
bool WriteTemporary(int descriptor, const FileContentWriter& writeContent, std::string& error) {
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
    if (written && (std::fflush(file) != 0 || fsync(fileno(file)) != 0)) {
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
bool WriteTemporaryBeside(const std::string& path, const FileContentWriter& writeContent, std::string& temporary,
                          std::string& error) {
    const int descriptor = CreateTemporary(path, temporary);
    if (descriptor < 0) {
        error = SystemReason(errno, "the file cannot be created");
        return false;
    }
    if (!WriteTemporary(descriptor, writeContent, error)) {
        unlink(temporary.c_str());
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

// Renames `from` to `to` unless `to` exists; where the file system cannot rename that
// way, a hard link, which never replaces either, and the old name removed.
bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (link(from.c_str(), to.c_str()) != 0) return false;
    unlink(from.c_str());
    return true;
}

// The name of number `number` of the series: 1: first; n: stem-n.ext.
std::string SeriesFileName(const std::string& first, int number) {
    if (number <= 1) return first;
    // The number goes before the extension; a leading dot of a hidden name is no extension.
    const size_t nameStart = NameStart(first);
    size_t dot = first.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) dot = first.size();
    return first.substr(0, dot) + "-" + std::to_string(number) + first.substr(dot);
}

}  // namespace

std::string NextFreeSeriesName(const std::string& first) {
    struct stat status {};
    for (int number = 1; number <= MaxSeriesNumber; ++number) {
        const std::string name = SeriesFileName(first, number);
        if (lstat(name.c_str(), &status) != 0) return name;
    }
    return SeriesFileName(first, MaxSeriesNumber + 1);
}

bool WriteWholeFile(const std::string& path, const FileContentWriter& writeContent, std::string& error) {
    error.clear();
    std::string target, temporary;
    if (!ResolveTarget(path, target, error) || !WriteTemporaryBeside(target, writeContent, temporary, error)) {
        return false;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = SystemReason(errno, "the file cannot be named");
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool WriteNewSeriesFile(const std::string& first, const FileContentWriter& writeContent,
                        std::string& writtenName, std::string& error) {
    writtenName.clear();
    error.clear();
    std::string temporary;
    if (!WriteTemporaryBeside(first, writeContent, temporary, error)) return false;
    for (int number = 1; number <= MaxSeriesNumber; ++number) {
        const std::string name = SeriesFileName(first, number);
        if (MoveWithoutReplacing(temporary, name)) {
            writtenName = name;
            return true;
        }
        if (errno != EEXIST) {
            error = SystemReason(errno, "the file cannot be named");
            unlink(temporary.c_str());
            return false;
        }
    }
    error = "no free name up to " + SeriesFileName(first, MaxSeriesNumber);
    unlink(temporary.c_str());
    return false;
}
