#pragma once
// Constants set on the command line, --set KEY=VALUES: each is read as the line
// "x: KEY VALUES" of New_Mod.cf would be, with the same keys, number syntax and reports,
// after the file and in the order given, so a setting of m counts for the ones after it.
// A matrix gives its rows separated by ";" ("KPw=0 0.01;0.02 0"). The file is never
// changed. Settings held here are read again after every later reading of the file.

#include <string>
#include <string_view>
#include <vector>

struct ConstantSetting {
    std::string text;    // as given, KEY=VALUES, to name it in reports
    std::string key;     // the text before the first "="
    std::string values;  // the text after it
};

// Splits KEY=VALUES; false with a message when there is no "=" or a control character.
bool ParseConstantSetting(std::string_view text, ConstantSetting& setting, std::string& error);
// Sets the constant; the reader's reports ("Wrong constant X", "Wring number X", ...).
std::vector<std::string> ApplyConstantSetting(const ConstantSetting& setting);
// Sets them in order; each report as "--set KEY=VALUES: report".
std::vector<std::string> ApplyConstantSettings(const std::vector<ConstantSetting>& settings);
void HoldConstantSettings(std::vector<ConstantSetting> settings);  // read after each later reading
const std::vector<ConstantSetting>& HeldConstantSettings();       // empty until held
