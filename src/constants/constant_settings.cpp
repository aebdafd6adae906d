#include "constants/constant_settings.h"

#include <utility>

#include "constants/constant_keys.h"
#include "constants/constants_reader.h"
#include "model/model_data.h"

namespace {

constexpr char RowSeparator = ';';

struct SettingsState {
    std::vector<ConstantSetting> held;  // read again after every reading of the file
};

SettingsState HeldSettings;

bool IsControl(char c) {
    const auto code = static_cast<unsigned char>(c);
    return (code < 32 && c != '\t') || code == 127;
}

// The lines a file would hold for the setting: "x: KEY VALUES", and for a matrix its
// rows 2.. as row lines, each behind the blank that a row line's first character is.
std::vector<std::string> SettingLines(const ConstantSetting& setting, bool matrix) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = matrix ? setting.values.find(RowSeparator, start) : std::string::npos;
        const std::string row = setting.values.substr(start, end - start);
        lines.push_back(lines.empty() ? "x: " + setting.key + " " + row : " " + row);
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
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
    setting.text = std::string(text);
    setting.key = std::string(text.substr(0, equals));
    setting.values = std::string(text.substr(equals + 1));
    return true;
}

std::vector<std::string> ApplyConstantSetting(const ConstantSetting& setting) {
    // The reader takes the key up to a blank; a key holding one is none of the keys, and
    // is named whole rather than by its first word.
    if (setting.key.empty() || setting.key.find_first_of(" \t") != std::string::npos) {
        return {"Wrong constant " + setting.key};
    }
    const ConstantKey* key = FindConstantKey(setting.key);
    const bool matrix = key != nullptr && key->kind == ConstantKind::Matrix;
    const std::vector<std::string> lines = SettingLines(setting, matrix);
    KeyLineReading reading = ReadKeyLineText(lines);
    if (reading.linesRead < lines.size()) {
        reading.reports.push_back("Too many rows: " + std::to_string(lines.size()) + " for m = " +
                                  std::to_string(EthnosInUse()));
    }
    return reading.reports;
}

std::vector<std::string> ApplyConstantSettings(const std::vector<ConstantSetting>& settings) {
    std::vector<std::string> reports;
    for (const ConstantSetting& setting : settings) {
        for (const std::string& report : ApplyConstantSetting(setting)) {
            reports.push_back("--set " + setting.text + ": " + report);
        }
    }
    return reports;
}

void HoldConstantSettings(std::vector<ConstantSetting> settings) { HeldSettings.held = std::move(settings); }

const std::vector<ConstantSetting>& HeldConstantSettings() { return HeldSettings.held; }
