#pragma once
// Where the CSV text of a batch run goes: a file created afresh, or standard output.
// A failed create or write ends the program with the run-time error report; a file that
// is the constants file is refused, with status 1 (platform/files/constants_file_guard.h).

#include <cstddef>
#include <cstdio>
#include <string>

struct CsvOutput {
    FILE* stream = nullptr;  // the open file, or stdout
    std::string name;        // for the run-time error report
    bool ownsStream = false; // a file of our own, closed at the end
};

CsvOutput OpenCsvOutput(const std::string& path);  // "-": standard output
void WriteCsvOutput(CsvOutput& output, const char* bytes, size_t size);
void CloseCsvOutput(CsvOutput& output);  // flushes; closes a file of our own
