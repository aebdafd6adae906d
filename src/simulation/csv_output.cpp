/*
 * Carries CSV bytes to one stdio stream: OpenCsvOutput picks it, WriteCsvOutput may then be called
 * repeatedly, and CloseCsvOutput must come last, because buffered bytes can still fail to reach
 * the target there.
 */
#include "simulation/csv_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/console/console.h"
#include "platform/errors/runtime_error.h"
#include "platform/files/constants_file_guard.h"

CsvOutput OpenCsvOutput(const std::string& path) {
    CsvOutput output;
    if (path == "-") {
        output.stream = stdout;
        output.name = "standard output";
        return output;
    }
    output.name = path;
    // Tested before fopen, whose "wb" mode would empty an existing file.
    if (IsConstantsFile(path)) {
        std::fflush(stdout);
        ConsoleWriteSystemErrorLine("ethnosim: cannot write the CSV to " + path + ": " + ConstantsFileRefusal);
        EndProgram(1);
    }
    output.stream = std::fopen(path.c_str(), "wb");
    if (output.stream == nullptr) {
        const int systemError = errno;
        RuntimeError(ErrorNumberFor(systemError, FailedCall::Create, ErrorWrite), "create " + path,
                     std::strerror(systemError));
    }
    output.ownsStream = true;
    return output;
}

void WriteCsvOutput(CsvOutput& output, const char* bytes, size_t size) {
    // An empty piece is skipped; a count short of size means the write failed.
    if (size != 0 && std::fwrite(bytes, 1, size, output.stream) != size) {
        RuntimeError(ErrorWrite, "write " + output.name, std::strerror(errno));
    }
}

void CloseCsvOutput(CsvOutput& output) {
    const bool flushed = std::fflush(output.stream) == 0 && std::ferror(output.stream) == 0;
    // Saved before fclose, which may change errno.
    const int systemError = errno;
    if (output.ownsStream) {
        const bool closed = std::fclose(output.stream) == 0;
        output.stream = nullptr;
        // After a failed flush the close error is passed over, so the earlier cause is reported
        // below, once the file is closed.
        if (flushed && !closed) RuntimeError(ErrorWrite, "write " + output.name, std::strerror(errno));
    }
    if (!flushed) RuntimeError(ErrorWrite, "write " + output.name, std::strerror(systemError));
}
