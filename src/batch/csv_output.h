#pragma once
// Where the CSV text of a batch run goes: standard output ("-"), or a file. A regular
// file, a new one or a link to a regular file, is written whole (platform/files/
// whole_file.h): under a temporary name beside it, and renamed to its name only once
// every row is in, so a run stopped by a signal (SIGINT, SIGTERM, SIGHUP) or a failed
// write leaves the file as it was before, and no temporary. Standard output and what is
// no regular file (a FIFO, /dev/null, a terminal, a link that leads nowhere) are written
// into as the rows come. A failed create or write ends the program with the run-time
// error report; a file that is the constants file is refused, with status 1
// (platform/files/constants_file_guard.h).

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

struct CsvOutput {
    FILE* stream = nullptr;     // the open file, or stdout
    std::string name;           // for the run-time error report
    bool ownsStream = false;    // a file of our own, closed at the end
    bool keepsFailure = false;  // a failed write is kept in `failure` instead of ending the program
    std::string failure = {};   // kept: the system's reason of the first failed write; the writes after it are dropped
};

// Writes to `path` ("-": standard output) what `writeRows` writes into the output, then
// finishes the file; returns the status `writeRows` returns. A path that is the constants
// file, or `modelFile` (--model's, as named; empty: none), is refused (status 1).
int WriteCsvTo(const std::string& path, const std::string& modelFile,
               const std::function<int(CsvOutput& output)>& writeRows);
// Writes the bytes; a failure ends the program, or is kept (keepsFailure).
void WriteCsvOutput(CsvOutput& output, const char* bytes, size_t size);
