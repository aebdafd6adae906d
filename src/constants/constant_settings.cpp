#include "constants/constant_settings.h"

#include <cmath>
#include <optional>

#include "constants/number_syntax.h"
#include "text/shown_text.h"

namespace {

constexpr char RowSeparator = ';';

bool IsControl(char c) {
    const auto code = static_cast<unsigned char>(c);
    return (code < 32 && c != '\t') || code == 127;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The values of one row, split at blanks as the reader splits a line.
std::vector<ConstantValue> RowValues(std::string_view row) {
    std::vector<ConstantValue> values;
    size_t at = 0;
    for (;;) {
        while (at < row.size() && IsBlank(row[at])) ++at;
        if (at == row.size()) return values;
        const size_t start = at;
        while (at < row.size() && !IsBlank(row[at])) ++at;
        ConstantValue value;
        value.text = std::string(row.substr(start, at - start));
        double number = 0;
        if (ParseConstantNumber(value.text, number)) value.value = number;
        values.push_back(std::move(value));
    }
}

// A matrix's rows are separated by ";"; the values of any other key are one row.
std::vector<std::vector<ConstantValue>> SettingRows(std::string_view values, bool matrix) {
    std::vector<std::vector<ConstantValue>> rows;
    size_t start = 0;
    for (;;) {
        const size_t end = matrix ? values.find(RowSeparator, start) : std::string_view::npos;
        rows.push_back(RowValues(values.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos) return rows;
        start = end + 1;
    }
}

// "2 values", "1 row".
std::string Count(size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// What the key takes with m ethnoses in force, in words: "KPii needs 2 values (one per
// ethnos, m = 2)".
std::string Needs(const ConstantKey& key, size_t m) {
    const std::string name = key.name;
    switch (key.kind) {
        case ConstantKind::Vector:
            return name + " needs " + Count(m, "value") + " (one per ethnos, m = " + std::to_string(m) + ")";
        case ConstantKind::Matrix:
            return name + " needs " + Count(m, "row") + " of " + Count(m, "value") + " (m = " + std::to_string(m) + ")";
        case ConstantKind::EthnosCount:
        case ConstantKind::Scalar: break;
    }
    return name + " needs 1 value";
}

// Nothing when the setting gives as many rows and values as the key takes, else what is
// wrong: "KPii needs 2 values (one per ethnos, m = 2), got 9".
std::optional<std::string> ShapeProblem(const ConstantSetting& setting, size_t m) {
    const ConstantKey& key = *setting.constant;
    if (key.kind != ConstantKind::Matrix) {
        const size_t given = setting.rows[0].size();
        const size_t needed = key.kind == ConstantKind::Vector ? m : 1;
        if (given == needed) return std::nullopt;
        return Needs(key, m) + ", got " + std::to_string(given);
    }
    if (setting.rows.size() != m) return Needs(key, m) + ", got " + Count(setting.rows.size(), "row");
    for (size_t row = 0; row < m; ++row) {
        if (setting.rows[row].size() != m) {
            return Needs(key, m) + ", got " + Count(setting.rows[row].size(), "value") + " in row " +
                   std::to_string(row + 1);
        }
    }
    return std::nullopt;
}

// A key that is none of them, with the one it was most likely meant to be.
std::string UnknownKey(const std::string& key) {
    if (key.empty()) return "no key before the \"=\"";
    const ConstantKey* nearest = NearestConstantKey(key);
    if (nearest != nullptr) return "no constant " + QuotedProgramField(key) + "; did you mean " + nearest->name + "?";
    return "no constant " + QuotedProgramField(key) + " (keys are written as in New_Mod.cf, letter case included)";
}

// What is wrong with a setting, in words about the option: the reader's reports are for
// the lines of the file. Empty when it fits the m in force.
std::vector<std::string> SettingProblems(const ConstantSetting& setting, size_t m) {
    if (setting.constant == nullptr) return {UnknownKey(setting.key)};
    std::vector<std::string> problems;
    if (std::optional<std::string> shape = ShapeProblem(setting, m)) problems.push_back(*shape);
    for (const std::vector<ConstantValue>& row : setting.rows) {
        for (const ConstantValue& value : row) {
            if (!value.value) problems.push_back("'" + QuotedProgramField(value.text) + "' is not a number");
        }
    }
    // The file's reader takes the low 8 bits of m; a setting is held to the count itself.
    if (problems.empty() && setting.constant->kind == ConstantKind::EthnosCount) {
        const double count = std::round(*setting.rows[0][0].value);
        if (!(count >= 1 && count <= MaxEthnoses)) {
            problems.push_back("m is the number of ethnoses, 1 to " + std::to_string(MaxEthnoses) + ", not " +
                               QuotedProgramField(setting.rows[0][0].text));
        }
    }
    return problems;
}

// What is wrong with a setting of one entry: KEY[E] that names none, one beyond the m in
// force, or anything but one number. Empty when it fits.
std::vector<std::string> EntryProblems(const ConstantSetting& setting, const ModelConstants& constants) {
    if (!setting.entryProblem.empty()) return {setting.entryProblem};
    const SweepAxis& entry = setting.entry;
    if (!EntryFits(entry, constants)) {
        return {entry.name + " lies beyond the m = " + std::to_string(EthnosInUse(constants)) + " in force"};
    }
    const std::vector<ConstantValue>& values = setting.rows[0];
    if (values.size() != 1) return {entry.name + " takes 1 value, got " + std::to_string(values.size())};
    if (!values[0].value) return {"'" + QuotedProgramField(values[0].text) + "' is not a number"};
    return {};
}

// Sets the key as the line "x: KEY VALUES" and its row lines would, whether or not the
// setting fits: past the last row the rest of the current one is read, and a value that
// is missing or no number reads as 0. What does not fit is told by SettingProblems.
void StoreSetting(ModelConstants& constants, const ConstantSetting& setting) {
    size_t row = 0, next = 0;
    const ConstantValueSource source = {
        [&] { return next < setting.rows[row].size() ? setting.rows[row][next++] : ConstantValue{}; },
        [&] {
            if (row + 1 < setting.rows.size()) {
                ++row;
                next = 0;
            }
        },
        [](const std::string&) {},  // the reader's words for the file; SettingProblems has told them
    };
    StoreConstant(constants, *setting.constant, source);
}

std::vector<std::string> ApplyConstantSetting(ModelConstants& constants, const ConstantSetting& setting) {
    // An entry is set only when it fits: no line of the file stands for it.
    if (setting.oneEntry) {
        std::vector<std::string> problems = EntryProblems(setting, constants);
        if (problems.empty()) SetSweptEntry(setting.entry, *setting.rows[0][0].value, constants);
        return problems;
    }
    std::vector<std::string> problems = SettingProblems(setting, static_cast<size_t>(EthnosInUse(constants)));
    if (setting.constant != nullptr) StoreSetting(constants, setting);
    return problems;
}

}  // namespace

bool ParseConstantSetting(std::string_view text, ConstantSetting& setting, std::string& error) {
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        error = "--set takes KEY=VALUES (a matrix row by row, rows separated by ;), not '" + QuotedProgramField(text) +
                "'";
        return false;
    }
    for (char c : text) {
        if (IsControl(c)) {
            error = "--set '" + QuotedProgramField(text) + "' holds a control character";
            return false;
        }
    }
    setting = ConstantSetting{};
    setting.text = std::string(text);
    setting.key = std::string(text.substr(0, equals));
    setting.values = std::string(text.substr(equals + 1));
    // KEY[E] and KEY[R,C] name one number, as a sweep does; "m[1]" names none.
    setting.oneEntry = setting.key.find('[') != std::string::npos;
    if (setting.oneEntry) {
        const std::string key = setting.key.substr(0, setting.key.find('['));
        if (key == "m") {
            setting.entryProblem = "m is a single number and has no entry";
        } else if (ParseSweptEntry(setting.key, setting.entry, setting.entryProblem)) {
            setting.constant = setting.entry.key;
        }
        setting.rows = SettingRows(setting.values, false);
        return true;
    }
    // The reader takes the key up to a blank; a key holding one is none of the keys, and
    // is named whole rather than by its first word.
    if (setting.key.find_first_of(" \t") == std::string::npos) setting.constant = FindConstantKey(setting.key);
    const bool matrix = setting.constant != nullptr && setting.constant->kind == ConstantKind::Matrix;
    setting.rows = SettingRows(setting.values, matrix);
    return true;
}

std::vector<std::string> ApplyConstantSettings(ModelConstants& constants,
                                               const std::vector<ConstantSetting>& settings) {
    std::vector<std::string> reports;
    for (const ConstantSetting& setting : settings) {
        for (const std::string& report : ApplyConstantSetting(constants, setting)) {
            reports.push_back("--set " + QuotedProgramField(setting.text) + ": " + report);
        }
    }
    return reports;
}
