/*
 * Reads a CSV of observed curve values into Observations, sorted by time. ReadObservationsFile
 * loads the bytes, takes their digest and passes the text to ReadObservationsText, which sends the
 * first line to ReadHeader and each later one to ReadRow. The header must come first, because it
 * fixes the place of t and the columns by which rows are read. SortRows runs last, once all rows
 * are in. The first error stops the reading, and each layer puts its own context before the
 * message: the line, then the file.
 */
#include "batch/observations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "batch/csv_rows.h"
#include "batch/design_file.h"
#include "constants/number_syntax.h"
#include "model/model_data.h"
#include "platform/files/files.h"
#include "text/sha256.h"
#include "text/shown_text.h"

namespace {

// Far past any observations: 30 times of 64 columns take a few kilobytes.
constexpr WholeFileLimit ObservationsFileLimit{64u << 20, "a data file"};
// 1,048,576 rows; the check comes before a row is parsed, so exactly this many are still accepted.
constexpr size_t MaxObservationRows = 1u << 20;

// The header: t once, then curve columns of ethnoses 1..m, each once.
bool ReadHeader(const std::vector<std::string>& fields, int m, Observations& data, size_t& timeField,
                std::string& error) {
    const std::vector<std::string> known = CurveColumnNames(m);
    // The names for the largest m serve the error message alone: they tell a real column of an
    // ethnos this model lacks from a name that is no column at all.
    const std::vector<std::string> any = CurveColumnNames(MaxEthnoses);
    // One past the last field means that t has not been seen yet; both the duplicate test and the
    // final check rely on it.
    timeField = fields.size();
    for (size_t field = 0; field < fields.size(); ++field) {
        const std::string& name = fields[field];
        const std::string place = "column " + std::to_string(field + 1);
        if (name == "t") {
            if (timeField != fields.size()) {
                error = "t is named twice, in columns " + std::to_string(timeField + 1) + " and " +
                        std::to_string(field + 1);
                return false;
            }
            timeField = field;
            continue;
        }
        const auto at = std::find(known.begin(), known.end(), name);
        if (at == known.end()) {
            error = place + " '" + QuotedField(name) + "': " +
                    (std::find(any.begin(), any.end(), name) != any.end()
                         ? "the model has " + std::to_string(m) + (m == 1 ? " ethnos" : " ethnoses")
                         : std::string("not a column of the CSV (t, P1, S1, M1, O1, T1, C1, L1, I1, P2, ...)"));
            return false;
        }
        // The index in the model's own list of curve columns is stored, not the place in the file,
        // so the file may name its columns in any order.
        const int column = static_cast<int>(at - known.begin());
        const auto before = std::find(data.columns.begin(), data.columns.end(), column);
        if (before != data.columns.end()) {
            const size_t first = static_cast<size_t>(before - data.columns.begin());
            // first counts the observed columns without t, so one more is added when t stands
            // before it. In t,P1,I1,P1 the first P1 has index 0 and is reported as column 2, the
            // second as column 4.
            error = name + " is named twice, in columns " + std::to_string(first + 1 + (first >= timeField)) + " and " +
                    std::to_string(field + 1);
            return false;
        }
        data.names.push_back(name);
        data.columns.push_back(column);
    }
    if (timeField == fields.size()) {
        error = "no t column (the header names t and the observed columns: t,P1,I1)";
        return false;
    }
    return true;
}

bool ReadRow(const std::vector<std::string>& fields, size_t timeField, uint16_t timeScale, Observations& data,
             std::string& error) {
    // The header's columns leave out t, hence the + 1.
    if (fields.size() != data.columns.size() + 1) {
        error = std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
                " where the header names " + std::to_string(data.columns.size() + 1);
        return false;
    }
    size_t column = 0;
    for (size_t field = 0; field < fields.size(); ++field) {
        const bool time = field == timeField;
        // When t is the last field, column is already past the end of names, so the name may be
        // looked up only for other fields.
        const std::string name = time ? "t" : data.names[column];
        // A blank observation keeps this NaN and is stored as missing. Under t,P1,I1 the row
        // 2.5,,0.3 adds the time 2.5 and the values NaN and 0.3.
        double value = std::numeric_limits<double>::quiet_NaN();
        if (fields[field].empty() && time) {
            error = "no time (t is never blank)";
            return false;
        }
        if (!fields[field].empty() && !ParseConstantNumber(fields[field], value)) {
            error = "'" + QuotedField(fields[field]) + "' (" + name + ") is not a number";
            return false;
        }
        if (time) {
            // Both ends of the span are allowed. Written as a negation, the test also refuses NaN,
            // which would break the ordering in SortRows.
            if (!(value >= 0 && value <= timeScale)) {
                error = "t = " + fields[field] + " is outside the run's span, 0 to " + std::to_string(timeScale);
                return false;
            }
            data.times.push_back(value);
        } else {
            data.values.push_back(value);
            ++column;
        }
    }
    return true;
}

// The rows in the order of their times; false for two rows of the same time (lines as in the file).
bool SortRows(Observations& data, std::string& error) {
    // Row numbers are sorted instead of the rows, so each one's line in the file is still known
    // for the message.
    std::vector<size_t> order(data.times.size());
    std::iota(order.begin(), order.end(), 0);
    // Equal times keep their file order, so the message puts the later line first and refers back
    // to the earlier.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return data.times[a] < data.times[b]; });
    for (size_t k = 1; k < order.size(); ++k) {
        if (data.times[order[k]] != data.times[order[k - 1]]) continue;
        error = "line " + std::to_string(order[k] + 2) + ": t = " + ShortestText(data.times[order[k]]) +
                " is the time of line " + std::to_string(order[k - 1] + 2) + " too";
        return false;
    }
    const size_t n = data.columns.size();
    // The rows are gathered in a second object, because the old arrays are read out of order until
    // the last row is copied.
    Observations sorted;
    for (size_t row : order) {
        sorted.times.push_back(data.times[row]);
        sorted.values.insert(sorted.values.end(), data.values.begin() + static_cast<ptrdiff_t>(row * n),
                             data.values.begin() + static_cast<ptrdiff_t>((row + 1) * n));
    }
    data.times = std::move(sorted.times);
    data.values = std::move(sorted.values);
    return true;
}

}  // namespace

bool ReadObservationsText(std::string_view text, int m, uint16_t timeScale, Observations& data, std::string& error) {
    // Only what the text supplies is cleared; the file name and digest set by ReadObservationsFile
    // stay.
    data.names.clear();
    data.columns.clear();
    data.times.clear();
    data.values.clear();
    std::vector<std::string> fields;
    uint64_t lineNumber = 0;
    size_t timeField = 0;
    std::string reason;
    std::string_view line;
    while (NextCsvLine(text, lineNumber, line)) {
        const bool header = lineNumber == 1;
        // An empty line is caught before the split, which gives it a clearer message than a wrong
        // number of fields would.
        if (line.empty()) {
            reason = header ? "no header (the first line names t and the observed columns: t,P1,I1)" : "an empty row";
        } else if (!header && data.times.size() == MaxObservationRows) {
            reason = "more than " + std::to_string(MaxObservationRows) + " rows";
        } else if (SplitCsvFields(line, fields, reason) &&
                   (header ? ReadHeader(fields, m, data, timeField, reason)
                           : ReadRow(fields, timeField, timeScale, data, reason))) {
            continue;
        }
        error = "line " + std::to_string(lineNumber) + ": " + ShownSystemText(reason);
        return false;
    }
    // No line was delivered at all, so there is no line number to put in the message.
    if (lineNumber == 0) {
        error =
            "the file is empty (the first line names t and the observed columns: t,P1,I1; a row follows for "
            "each time)";
        return false;
    }
    if (lineNumber == 1) {
        error = "no rows of observations after the header";
        return false;
    }
    return SortRows(data, error);
}

bool ReadObservationsFile(const std::string& path, int m, uint16_t timeScale, Observations& data, std::string& error) {
    // A full reset, so nothing from an earlier file is left when this one cannot be read.
    data = Observations{};
    data.file = path;
    std::vector<uint8_t> bytes;
    std::string reason;
    int systemError = 0;
    if (!ReadWholeFile(path, ObservationsFileLimit, bytes, reason, systemError)) {
        error = "--data " + ShownSystemText(path) + ": " + ShownSystemText(reason);
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Taken over the raw bytes before parsing, so a byte order mark or a change of line ends
    // alters the digest though the observations are the same.
    data.fileSha256 = Sha256HexOf(text);
    if (!ReadObservationsText(text, m, timeScale, data, error)) {
        error = "--data " + ShownSystemText(path) + ": " + error;
        return false;
    }
    return true;
}
