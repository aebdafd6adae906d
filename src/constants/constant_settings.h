#pragma once
// Constants set on the command line, --set KEY=VALUES: each sets its key as the line
// "x: KEY VALUES" of New_Mod.cf would, with the same keys, number syntax and reports,
// after the file and in the order given, so a setting of m counts for the ones after it.
// A matrix gives its rows separated by ";" ("KPw=0 0.01;0.02 0"). The values are read
// once, when the command line is; the file is never changed.

#include <string>
#include <string_view>
#include <vector>

#include "constants/constant_keys.h"
#include "constants/constant_store.h"
#include "model/model_data.h"

struct ConstantSetting {
    std::string text;                          // as given, KEY=VALUES, to name it in reports
    std::string key;                           // the text before the first "="
    std::string values;                        // the text after it
    const ConstantKey* constant = nullptr;     // the key's entry; nullptr for none of the keys
    std::vector<std::vector<ConstantValue>> rows;  // the values: one row, or a matrix's rows
};

// Splits KEY=VALUES; false with a message when there is no "=" or a control character.
bool ParseConstantSetting(std::string_view text, ConstantSetting& setting, std::string& error);
// Sets them in order; each report as "--set KEY=VALUES: report".
std::vector<std::string> ApplyConstantSettings(ModelConstants& constants,
                                               const std::vector<ConstantSetting>& settings);
