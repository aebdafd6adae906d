/*
 * Finds files by bare name whatever their letter case and reads them whole into memory.
 * ReadWholeFile hands a failure back as an errno, while OpenTextFile ends the program through
 * RuntimeError. The TextFile it returns no longer needs the descriptor: ReadTextLine moves its
 * position through the bytes, and AtEndOfText tells from the same position whether to go on.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/runtime_error.h"

namespace {

// Folds A to Z only, whatever the locale; bytes of other letters must match exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

bool Exists(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0;
}

std::string JoinPath(const std::string& directory, std::string_view name) {
    if (directory == ".") return std::string(name);
    return directory + "/" + std::string(name);
}

}  // namespace

std::optional<std::string> FindFile(std::string_view name, const std::string& directory) {
    // A zero byte is refused because c_str() would end the path there and another file would be
    // looked up.
    if (name.empty() || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string exact = JoinPath(directory, name);
    if (Exists(exact)) return exact;
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) return std::nullopt;
    std::optional<std::string> found;
    // Among names that differ only in case, the first one the directory lists wins. A link that
    // leads nowhere fails Exists but is still listed, so its path can be returned and the open
    // then fails.
    while (dirent* entry = readdir(listing)) {
        if (SameNameIgnoringCase(entry->d_name, name)) {
            found = JoinPath(directory, entry->d_name);
            break;
        }
    }
    closedir(listing);
    return found;
}

std::string BundledDataDirectory() {
    struct stat info{};
    if (stat(ETHNOSIM_SOURCE_DATA_DIR, &info) == 0 && S_ISDIR(info.st_mode)) {
        return ETHNOSIM_SOURCE_DATA_DIR;
    }
    return ETHNOSIM_INSTALLED_DATA_DIR;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, int& systemError) {
    bytes.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        systemError = errno;
        return false;
    }
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    bool failed = std::ferror(file) != 0;
    // fread returns 0 at the end and on failure alike, so ferror decides. errno is taken before
    // fclose can change it, and EIO stands in for 0 so that a failure never reports success.
    systemError = failed ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(file);
    return !failed;
}

TextFile OpenTextFile(std::string_view name) {
    const std::string place = "open " + std::string(name);
    std::optional<std::string> path = FindFile(name);
    if (!path) RuntimeError(ErrorFileNotFound, place, "file not found");
    // O_NONBLOCK: the open itself never waits (a FIFO without a writer would hold it for
    // good). The kind of file is taken from the open descriptor, not from the name, so a
    // file swapped in after the look-up is checked as well.
    const int descriptor = open(path->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        const int systemError = errno;
        RuntimeError(ErrorNumberFor(systemError, FailedCall::Read, ErrorRead), place, std::strerror(systemError));
    }
    struct stat info{};
    if (fstat(descriptor, &info) != 0) {
        const int systemError = errno;
        RuntimeError(ErrorNumberFor(systemError, FailedCall::Read, ErrorRead), place, std::strerror(systemError));
    }
    // A directory opens for reading without an error, so it is turned away here.
    if (!S_ISREG(info.st_mode)) RuntimeError(ErrorAccessDenied, place, "not a regular file");
    TextFile file;
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = read(descriptor, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            const int systemError = errno;
            RuntimeError(ErrorNumberFor(systemError, FailedCall::Read, ErrorRead), "read " + std::string(name),
                         std::strerror(systemError));
        }
        file.bytes.insert(file.bytes.end(), chunk, chunk + got);
    }
    close(descriptor);
    return file;
}

bool AtEndOfText(const TextFile& file) {
    // The Ctrl-Z is not consumed, so the answer stays true however often it is asked.
    return file.position >= file.bytes.size() || file.bytes[file.position] == CtrlZ;
}

// From "AB", CR, LF, "C" the first call returns "AB" and leaves the position at 4; the second
// returns "C". An empty line and the end of the text both return an empty string, so ask
// AtEndOfText first.
std::string ReadTextLine(TextFile& file) {
    std::string line;
    const size_t size = file.bytes.size();
    while (file.position < size) {
        uint8_t c = file.bytes[file.position];
        if (c == CtrlZ) break;  // the end of the file; left in place for AtEndOfText
        ++file.position;
        if (c == '\r') {
            if (file.position < size && file.bytes[file.position] == '\n') ++file.position;
            break;
        }
        // Characters past the limit are still consumed: a line of 300 yields 255, and the next
        // call starts at the following line, not at the leftover 45.
        if (line.size() < MaxTextLineLength) line.push_back(static_cast<char>(c));
    }
    return line;
}
