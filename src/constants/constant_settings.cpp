#include "constants/constant_settings.h"

#include "constants/number_syntax.h"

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

std::vector<std::string> ApplyConstantSetting(ModelConstants& constants, const ConstantSetting& setting) {
    if (setting.constant == nullptr) return {"Wrong constant " + setting.key};
    // The rows are read as a key line and its row lines: past the last row, the rest of
    // the current one is read, after the reader's report of the file's end.
    std::vector<std::string> reports;
    size_t row = 0, next = 0;
    const ConstantValueSource source = {
        [&] { return next < setting.rows[row].size() ? setting.rows[row][next++] : ConstantValue{}; },
        [&] {
            if (row + 1 == setting.rows.size()) {
                reports.push_back("Unexpected end of file.");
                return;
            }
            ++row;
            next = 0;
        },
        [&](const std::string& message) { reports.push_back(message); },
    };
    StoreConstant(constants, *setting.constant, source);
    if (row + 1 < setting.rows.size()) {
        reports.push_back("Too many rows: " + std::to_string(setting.rows.size()) + " for m = " +
                          std::to_string(EthnosInUse(constants)));
    }
    return reports;
}

}  // namespace

bool ParseConstantSetting(std::string_view text, ConstantSetting& setting, std::string& error) {
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        error = "--set takes KEY=VALUES (a matrix row by row, rows separated by ;), not '" + std::string(text) + "'";
        return false;
    }
    for (char c : text) {
        if (IsControl(c)) {
            error = "--set '" + std::string(text) + "' holds a control character";
            return false;
        }
    }
    setting = ConstantSetting{};
    setting.text = std::string(text);
    setting.key = std::string(text.substr(0, equals));
    setting.values = std::string(text.substr(equals + 1));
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
            reports.push_back("--set " + setting.text + ": " + report);
        }
    }
    return reports;
}
