#include "platform/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/errors/runtime_error.h"

TextFile TextFileFromBytes(std::string_view bytes);

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

std::string JoinPath(const std::string& directory, std::string_view name) {
    if (directory == ".") return std::string(name);
    return directory + "/" + std::string(name);
}

// The bytes before the first Ctrl-Z: the text ends there for the reader.
size_t UpToCtrlZ(const uint8_t* bytes, size_t count) {
    if (count == 0) return 0;
    const void* ctrlZ = std::memchr(bytes, CtrlZ, count);
    return ctrlZ != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(ctrlZ) - bytes) : count;
}

// The next bytes of the file into the buffer, and into the digest; 0 at the end of the
// file. A failed read ends the program.
size_t ReadPiece(TextFile& file) {
    ssize_t got = 0;
    do {
        got = read(file.descriptor, file.buffer.data(), file.buffer.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        const int systemError = errno;
        RuntimeError(ErrorNumberFor(systemError, FailedCall::Read, ErrorRead), "read " + file.name,
                     std::strerror(systemError));
    }
    AddToDigest(file.digest, file.buffer.data(), static_cast<size_t>(got));
    return static_cast<size_t>(got);
}

// Once the buffer has been taken: its next piece of the file. False at the end of the
// text (the end of the file, or a Ctrl-Z seen).
bool ReadNextPiece(TextFile& file) {
    if (file.endOfText) return false;
    const size_t got = ReadPiece(file);
    file.position = 0;
    file.filled = UpToCtrlZ(file.buffer.data(), got);
    file.endOfText = got == 0 || file.filled < got;
    return file.filled > 0;
}

// Whether the text holds a CR before its end (the end of the file or its first Ctrl-Z),
// looked for one piece at a time from the start, without moving the file's offset.
bool FileTextHoldsCr(TextFile& file) {
    off_t offset = 0;
    for (;;) {
        const ssize_t got = pread(file.descriptor, file.buffer.data(), file.buffer.size(), offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int systemError = errno;
            RuntimeError(ErrorNumberFor(systemError, FailedCall::Read, ErrorRead), "read " + file.name,
                         std::strerror(systemError));
        }
        const size_t text = UpToCtrlZ(file.buffer.data(), static_cast<size_t>(got));
        if (text > 0 && std::memchr(file.buffer.data(), '\r', text) != nullptr) return true;
        if (got == 0 || text < static_cast<size_t>(got)) return false;
        offset += got;
    }
}

// Finds `name` in `directory` as FindFile does and opens it for reading, a regular file
// only: false with the run-time error of OpenTextFile where it cannot, the file closed.
bool OpenCheckedTextFile(std::string_view name, const std::string& directory, TextFile& file, FileFailure& failure) {
    const std::string place = "open " + JoinPath(directory, name);
    std::optional<std::string> path = FindFile(name, directory);
    if (!path) {
        failure = {ErrorFileNotFound, place, "file not found"};
        return false;
    }
    // O_NONBLOCK: the open itself never waits (a FIFO without a writer would hold it for
    // good). The kind of file is taken from the open descriptor, not from the name, so a
    // file swapped in after the look-up is checked as well.
    const int descriptor = open(path->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        const int systemError = errno;
        failure = {ErrorNumberFor(systemError, FailedCall::Read, ErrorRead), place, std::strerror(systemError)};
        return false;
    }
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        const int systemError = errno;
        close(descriptor);
        failure = {ErrorNumberFor(systemError, FailedCall::Read, ErrorRead), place, std::strerror(systemError)};
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        close(descriptor);
        failure = {ErrorAccessDenied, place, "not a regular file"};
        return false;
    }
    file = TextFile{};
    file.descriptor = descriptor;
    file.name = JoinPath(directory, name);
    file.buffer.resize(TextPieceBytes);
    return true;
}

// Why a file past its kind's limit is not read: "larger than the 16 MB a model may have".
std::string TooLargeReason(WholeFileLimit limit) {
    return "larger than the " + std::to_string(limit.bytes >> 20) + " MB " + limit.kind + " may have";
}

}  // namespace

std::optional<std::string> FindFile(std::string_view name, const std::string& directory) {
    if (name.empty() || name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string exact = JoinPath(directory, name);
    if (Exists(exact)) return exact;
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* entry = readdir(listing)) {
        if (SameNameIgnoringCase(entry->d_name, name)) {
            found = JoinPath(directory, entry->d_name);
            break;
        }
    }
    closedir(listing);
    return found;
}

std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    const std::string program(path, static_cast<size_t>(length));
    return program.substr(0, program.rfind('/'));
}

std::string BundledDataDirectory() {
    const auto isFolder = [](const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    };
    // The installation the program belongs to comes first, so that an installed program
    // never reads the data of a source tree that happens to be left on the machine.
    const std::string folder = ProgramFolder();
    if (!folder.empty()) {
        const std::string installed = folder.substr(0, folder.rfind('/')) + "/" ETHNOSIM_DATA_SUBDIR;
        if (isFolder(installed)) return installed;
    }
    if (isFolder(ETHNOSIM_SOURCE_DATA_DIR)) return ETHNOSIM_SOURCE_DATA_DIR;
    return ETHNOSIM_INSTALLED_DATA_DIR;
}

std::string CurrentDirectory() {
    std::vector<char> path(256);
    while (getcwd(path.data(), path.size()) == nullptr) {
        if (errno != ERANGE || path.size() >= (1u << 20)) return "";
        path.resize(path.size() * 2);
    }
    return path.data();
}

bool ReadWholeFile(const std::string& path, WholeFileLimit limit, std::vector<uint8_t>& bytes, std::string& reason,
                   int& systemError) {
    bytes.clear();
    reason.clear();
    systemError = 0;
    const auto failSystem = [&](int error) {
        systemError = error != 0 ? error : EIO;
        reason = std::strerror(systemError);
        return false;
    };
    // O_NONBLOCK: the open itself never waits (a FIFO without a writer would hold it for
    // good); the kind of file is taken from the open descriptor, not from the name.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return failSystem(errno);
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        const int error = errno;
        close(descriptor);
        return failSystem(error);
    }
    if (!S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > limit.bytes) {
        close(descriptor);
        reason = S_ISREG(info.st_mode) ? TooLargeReason(limit) : "not a regular file";
        return false;
    }
    const int flags = fcntl(descriptor, F_GETFL);
    FILE* file = flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(descriptor, "rb")
                                                                                    : nullptr;
    if (file == nullptr) {
        const int error = errno;
        close(descriptor);
        return failSystem(error);
    }
    bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + got > limit.bytes) {
            std::fclose(file);
            bytes.clear();
            reason = TooLargeReason(limit);
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) {
        bytes.clear();
        return failSystem(error);
    }
    return true;
}

TextFile OpenTextFile(std::string_view name, const std::string& directory) {
    TextFile file;
    FileFailure failure;
    if (!OpenCheckedTextFile(name, directory, file, failure))
        RuntimeError(failure.number, failure.place, failure.reason);
    file.lineFeedEnds = !FileTextHoldsCr(file);
    return file;
}

void AddToDigest(FileDigest& digest, const uint8_t* bytes, size_t count) {
    constexpr uint64_t FnvPrime = 0x100000001b3u;
    uint64_t value = digest.value;
    for (size_t i = 0; i < count; ++i) value = (value ^ bytes[i]) * FnvPrime;
    digest.value = value;
    digest.size += count;
}

bool ReadWholeTextFile(std::string_view name, const std::string& directory, TextFile& file, FileFailure& failure) {
    TextFile opened;
    if (!OpenCheckedTextFile(name, directory, opened, failure)) return false;
    std::string bytes;
    for (;;) {
        const ssize_t got = read(opened.descriptor, opened.buffer.data(), opened.buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int systemError = errno;
            failure = {ErrorNumberFor(systemError, FailedCall::Read, ErrorRead), "read " + opened.name,
                       std::strerror(systemError)};
            CloseTextFile(opened);
            return false;
        }
        if (got == 0) break;
        // Held whole in memory, so held to a model's limit: a huge file is refused, not read.
        if (bytes.size() + static_cast<size_t>(got) > ModelFileLimit.bytes) {
            failure = {ErrorRead, "read " + opened.name, TooLargeReason(ModelFileLimit)};
            CloseTextFile(opened);
            return false;
        }
        bytes.append(reinterpret_cast<const char*>(opened.buffer.data()), static_cast<size_t>(got));
    }
    const std::string fileName = opened.name;
    CloseTextFile(opened);
    file = TextFileFromBytes(bytes);
    file.name = fileName;
    return true;
}

// For the tests, and for ReadWholeTextFile: the same reading over bytes in memory.
TextFile TextFileFromBytes(std::string_view bytes) {
    TextFile file;
    file.buffer.assign(bytes.begin(), bytes.end());
    AddToDigest(file.digest, file.buffer.data(), file.buffer.size());
    file.filled = UpToCtrlZ(file.buffer.data(), file.buffer.size());
    file.endOfText = true;
    file.lineFeedEnds = file.filled == 0 || std::memchr(file.buffer.data(), '\r', file.filled) == nullptr;
    return file;
}

void CloseTextFile(TextFile& file) {
    if (file.descriptor >= 0) close(file.descriptor);
    file = TextFile{};
}

bool AtEndOfText(TextFile& file) { return file.position >= file.filled && !ReadNextPiece(file); }

void ReadRestOfFile(TextFile& file) {
    if (file.descriptor < 0) return;  // in memory: the digest holds every byte already
    file.position = file.filled = 0;
    while (ReadPiece(file) > 0) {
    }
}

std::string ReadTextLine(TextFile& file) {
    std::string line;
    file.lineCut = false;
    while (file.position < file.filled || ReadNextPiece(file)) {
        const uint8_t* start = file.buffer.data() + file.position;
        const size_t available = file.filled - file.position;
        const void* lineEnd = std::memchr(start, file.lineFeedEnds ? '\n' : '\r', available);
        const size_t length = lineEnd != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(lineEnd) - start)
                                                 : available;
        const size_t room = MaxTextLineLength - line.size();
        if (length > room) file.lineCut = true;
        line.append(reinterpret_cast<const char*>(start), std::min(length, room));
        file.position += length;
        if (lineEnd == nullptr) continue;  // the line goes on in the next piece
        ++file.position;
        // A LF right after a CR belongs to the line end, even at the start of the next piece.
        if (!file.lineFeedEnds && (file.position < file.filled || ReadNextPiece(file)) &&
            file.buffer[file.position] == '\n') {
            ++file.position;
        }
        break;
    }
    return line;
}
