/*
 * Reads a design from CSV text, where the header names the swept entries and each later line gives
 * one run's values. The whole file is loaded and hashed, then a loop takes one line at a time off
 * the text, splits it into fields and passes them to the header or row reader. The header must
 * come first, since rows are checked against the axes it leaves in the design. Reading stops at
 * the first error, and each level puts its own context (column, line, path) before the message.
 */
#include "batch/design_file.h"

#include <cstring>
#include <vector>

#include "constants/number_syntax.h"
#include "platform/files/files.h"
#include "text/sha256.h"
#include "text/shown_text.h"

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The header: one entry per field, each a key that can be swept, each named once.
bool ReadHeader(const std::vector<std::string>& fields, RunDesign& design, std::string& error) {
    for (size_t column = 0; column < fields.size(); ++column) {
        SweepAxis axis;
        std::string reason;
        if (fields[column].empty()) {
            error = "column " + std::to_string(column + 1) + " names no entry (the header names them: KPm[1],KPii[2])";
            return false;
        }
        if (!ParseSweptEntry(fields[column], axis, reason)) {
            error = "column " + std::to_string(column + 1);
            // The reason quotes the field's key as the command line's text: shown here as the file's.
            error.append(" '").append(QuotedField(fields[column])).append("': ").append(ShownSystemText(reason));
            return false;
        }
        // Entries are compared as parsed, not as spelled. Each new axis is checked against those
        // already accepted, so the message can name both columns, counted from 1.
        for (size_t before = 0; before < design.axes.size(); ++before) {
            if (SameSweepEntry(design.axes[before], axis)) {
                error = axis.name + " is named twice, in columns " + std::to_string(before + 1) + " and " +
                        std::to_string(column + 1);
                return false;
            }
        }
        design.axes.push_back(axis);
    }
    return true;
}

// Appends one run's values to `points`, which has no row marks: with 3 axes, the third run's
// second value is points[2 * 3 + 1]. The count check comes first because a short or long row would
// shift every later run.
bool ReadRow(const std::vector<std::string>& fields, RunDesign& design, std::string& error) {
    if (fields.size() != design.axes.size()) {
        error = std::to_string(fields.size()) + (fields.size() == 1 ? " value" : " values") +
                " where the header names " + std::to_string(design.axes.size()) +
                (design.axes.size() == 1 ? " entry" : " entries");
        return false;
    }
    for (size_t column = 0; column < fields.size(); ++column) {
        double value = 0;
        if (!ParseConstantNumber(fields[column], value)) {
            error = std::string("'").append(QuotedField(fields[column])).append("' (");
            error.append(design.axes[column].name).append(") is not a number");
            return false;
        }
        design.points.push_back(value);
    }
    return true;
}

// The design of the file's text; `error` without the file's name.
bool ReadDesignText(std::string_view text, RunDesign& design, std::string& error) {
    std::vector<std::string> fields;
    uint64_t lineNumber = 0;
    std::string reason;
    std::string_view line;
    while (NextCsvLine(text, lineNumber, line)) {
        if (line.empty()) {
            error = "line " + std::to_string(lineNumber) +
                    (lineNumber == 1 ? ": no header (the first line names the entries: KPm[1],KPii[2])"
                                     : ": an empty row");
            return false;
        }
        const bool header = lineNumber == 1;
        // Checked before the row is added, so exactly MaxSweepRuns rows are still accepted.
        if (!header && design.runs == MaxSweepRuns) {
            error = "more than " + std::to_string(MaxSweepRuns) + " rows (runs)";
            return false;
        }
        // Counts the values this row would add, so the limit is enforced before `points` grows.
        if (!header && design.points.size() + design.axes.size() > MaxDesignValues) {
            error = "more than " + std::to_string(MaxDesignValues) + " values";
            return false;
        }
        // A line that does not split never reaches the readers, so `reason` comes from the step
        // that failed.
        if (!SplitCsvFields(line, fields, reason) ||
            !(header ? ReadHeader(fields, design, reason) : ReadRow(fields, design, reason))) {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        if (!header) design.runs = lineNumber - 1;
    }
    if (lineNumber == 0) {
        error =
            "the file is empty (the first line names the entries: KPm[1],KPii[2]; a row of values follows "
            "for each run)";
        return false;
    }
    if (lineNumber == 1) {
        error = "no rows of values after the header";
        return false;
    }
    return true;
}

}  // namespace

// Takes the next line off the front of `text`, without its LF or CRLF. `lineNumber` must start at
// 0, which is also what allows a byte order mark to be dropped, and it counts only lines returned.
bool NextCsvLine(std::string_view& text, uint64_t& lineNumber, std::string_view& line) {
    if (lineNumber == 0 && text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
    if (text.empty()) return false;
    const size_t end = text.find('\n');
    line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Blank lines at the end are ignored: after "h\n1\n\n\n" the count stays at 2. A blank line
    // with text after it is returned, as is a blank first line, so the caller can reject them by
    // number.
    if (line.empty() && lineNumber > 0 && text.find_first_not_of("\r\n") == std::string_view::npos) return false;
    ++lineNumber;
    return true;
}

// Gives at least one field, even for an empty line. `"KPw[1,2]",3` becomes KPw[1,2] and 3, the
// quotes keeping the first comma inside its field.
bool SplitCsvFields(std::string_view line, std::vector<std::string>& fields, std::string& error) {
    fields.clear();
    size_t at = 0;
    for (;;) {
        std::string field;
        if (at < line.size() && line[at] == '"') {
            for (++at;; ++at) {
                if (at >= line.size()) {
                    error = "a quoted field does not end (no closing \")";
                    return false;
                }
                if (line[at] == '"') {
                    // A doubled quote stands for one quote character: this skips the first and the
                    // loop's own step skips the second.
                    if (at + 1 < line.size() && line[at + 1] == '"') {
                        field.push_back('"');
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
                field.push_back(line[at]);
            }
            if (at < line.size() && line[at] != ',') {
                error = "text after the closing quote of field " + std::to_string(fields.size() + 1);
                return false;
            }
        } else {
            const size_t end = std::min(line.find(',', at), line.size());
            field = std::string(line.substr(at, end - at));
            if (field.find('"') != std::string::npos) {
                error = "a quote inside field " + std::to_string(fields.size() + 1) + " that does not begin with one";
                return false;
            }
            at = end;
        }
        fields.push_back(std::move(field));
        if (at >= line.size()) return true;
        // After a trailing comma `at` equals the line's length, so the next pass adds an empty
        // last field: "1," gives two fields.
        ++at;  // the comma
    }
}

bool ReadDesignFile(const std::string& path, RunDesign& design, std::string& error) {
    // Clears what the caller's design held, as the readers only append. After a failure it may be
    // partly filled.
    design = RunDesign{};
    design.kind = DesignKind::Points;
    design.file = path;
    design.runs = 0;
    std::vector<uint8_t> bytes;
    std::string reason;
    int systemError = 0;
    if (!ReadWholeFile(path, DesignFileLimit, bytes, reason, systemError)) {
        error = "--design " + ShownSystemText(path) + ": " + ShownSystemText(reason);
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The hash covers the bytes as read, including any byte order mark and the line endings, so
    // the same values saved differently hash differently.
    design.fileSha256 = Sha256HexOf(text);
    if (!ReadDesignText(text, design, error)) {
        error = "--design " + ShownSystemText(path) + ": " + error;
        return false;
    }
    return true;
}
