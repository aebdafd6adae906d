#pragma once
// A design file (--design FILE.csv): the points of a batch, one run a row. The header
// names the entries as the CSV of a sweep names its columns (KPm[1],KPii[2],"KPw[1,2]",
// Nn; KPii alone is KPii[1]), each once, m never; every row holds one value per entry,
// numbers in the syntax of the constants file (-.5, 3., 2e-3), read to the nearest
// double. Fields are separated by commas and may stand in double quotes (a quote inside
// doubled); lines end with LF or CR LF; a UTF-8 byte order mark at the start is passed
// over. A bad header or row ends the reading with "--design FILE: line N: ...".

#include <cstdint>
#include <string>
#include <string_view>

#include <vector>

#include "batch/run_design.h"

// The fields of one line of a CSV input file: unquoted, or in double quotes with "" for
// a quote. False with the reason for a quote that does not close, or text after a
// closing quote.
bool SplitCsvFields(std::string_view line, std::vector<std::string>& fields, std::string& error);
// The next line of a CSV file's text into `line`, without its line end (\n or \r\n),
// `lineNumber` counting the lines from 1; a byte order mark before the first is passed
// over. False at the end of the text, and at empty lines that only end it (an editor's
// last line break).
bool NextCsvLine(std::string_view& text, uint64_t& lineNumber, std::string_view& line);

// Reads the file into a design of its points, with the digest of its bytes; false with
// the message when it cannot be read or is not such a file.
bool ReadDesignFile(const std::string& path, RunDesign& design, std::string& error);
