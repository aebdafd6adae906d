#include "batch/csv_output.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/console/console.h"
#include "platform/errors/runtime_error.h"
#include "platform/files/constants_file_guard.h"
#include "platform/files/whole_file.h"

namespace {

// A regular file, a link to one, or a name that nothing holds: the CSV is written whole
// there. Anything else is written into as it is, and what cannot be reached is reported
// by the create as before.
bool WrittenWhole(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) return S_ISREG(status.st_mode);
    // A link that leads nowhere is followed by the create, as before, not replaced.
    return errno == ENOENT && lstat(path.c_str(), &status) != 0 && errno == ENOENT;
}

// Flushes the stream; closes a file of our own.
void FinishStream(CsvOutput& output) {
    const bool flushed = std::fflush(output.stream) == 0 && std::ferror(output.stream) == 0;
    const int systemError = errno;
    if (output.ownsStream) {
        const bool closed = std::fclose(output.stream) == 0;
        output.stream = nullptr;
        if (flushed && !closed) RuntimeError(ErrorWrite, "write " + output.name, std::strerror(errno));
    }
    if (!flushed) RuntimeError(ErrorWrite, "write " + output.name, std::strerror(systemError));
}

// Standard output, or a target written into as it is.
int WriteStraight(CsvOutput& output, const std::function<int(CsvOutput& output)>& writeRows) {
    if (output.stream == nullptr) {
        output.stream = std::fopen(output.name.c_str(), "wb");
        if (output.stream == nullptr) {
            const int systemError = errno;
            RuntimeError(ErrorNumberFor(systemError, FailedCall::Create, ErrorWrite), "create " + output.name,
                         std::strerror(systemError));
        }
        output.ownsStream = true;
    }
    const int status = writeRows(output);
    FinishStream(output);
    return status;
}

// The rows under a temporary name, renamed when whole; the new file keeps the protection
// of the file it replaces (whole_file.h). On a failure the temporary is removed before the
// run-time error ends the program.
int WriteWhole(CsvOutput& output, const std::function<int(CsvOutput& output)>& writeRows) {
    int status = 0;
    bool created = false;
    std::string reason;
    // A file that may not be written is not replaced: refused as its create was, before
    // any run is made.
    if (IsReadOnlyFile(output.name)) RuntimeError(ErrorAccessDenied, "create " + output.name, std::strerror(EACCES));
    const bool written = WriteWholeFile(
        output.name,
        [&](std::FILE* file, std::string& error) {
            created = true;
            output.stream = file;
            output.keepsFailure = true;
            status = writeRows(output);
            output.stream = nullptr;  // closed by WriteWholeFile
            error = output.failure;
            return output.failure.empty();
        },
        reason, DiskSync::LeftToTheSystem);
    if (written) return status;
    // A temporary that cannot be created is what a create of the file itself would meet
    // (a missing folder, no right to write there): its errno is still the create's.
    if (!created) {
        RuntimeError(ErrorNumberFor(errno, FailedCall::Create, ErrorWrite), "create " + output.name, reason);
    }
    RuntimeError(ErrorWrite, "write " + output.name, reason);
}

}  // namespace

int WriteCsvTo(const std::string& path, const std::string& modelFile,
               const std::function<int(CsvOutput& output)>& writeRows) {
    CsvOutput output;
    if (path == "-") {
        output.stream = stdout;
        output.name = "standard output";
        return WriteStraight(output, writeRows);
    }
    output.name = path;
    if (IsConstantsFile(path, modelFile)) {
        std::fflush(stdout);
        ConsoleWriteSystemErrorLine("ethnosim: cannot write the CSV to " + path + ": " + ConstantsFileRefusal);
        EndProgram(1);
    }
    return WrittenWhole(path) ? WriteWhole(output, writeRows) : WriteStraight(output, writeRows);
}

void WriteCsvOutput(CsvOutput& output, const char* bytes, size_t size) {
    if (size == 0 || !output.failure.empty()) return;
    if (std::fwrite(bytes, 1, size, output.stream) == size) return;
    const std::string reason = std::strerror(errno);
    if (!output.keepsFailure) RuntimeError(ErrorWrite, "write " + output.name, reason);
    output.failure = reason;
}
