/*
 * Finds a constant by its key, reads its values out and sets it from a KEY=VALUES text, with the
 * key's table entry telling by its kind which member pointer to follow. Reading goes by the m in
 * force, and setting works on a copy, so that a text that does not fit changes nothing. A failure
 * comes back as nullptr or false with its words in `error`.
 */
#include "constant_access.h"

#include "constants/constant_settings.h"

namespace {

// "--set " in front of a setting's report: the module names the setting without the option.
constexpr std::string_view SetOption = "--set ";

}  // namespace

const ConstantKey* FindKeyOrSay(std::string_view key, std::string& error) {
    if (const ConstantKey* found = FindConstantKey(key)) return found;
    error.assign("no constant ").append(key);
    if (const ConstantKey* nearest = NearestConstantKey(key)) {
        error.append("; did you mean ").append(nearest->name).append("?");
    } else {
        error.append(" (keys are written as in New_Mod.cf, letter case included)");
    }
    return nullptr;
}

std::vector<double> ConstantValues(const ModelConstants& constants, const ConstantKey& key) {
    const int m = EthnosInUse(constants);
    std::vector<double> values;
    switch (key.kind) {
        case ConstantKind::Vector:
            for (int e = 1; e <= m; ++e) values.push_back((constants.*(key.vector))[e]);
            break;
        case ConstantKind::Matrix:
            for (int row = 1; row <= m; ++row) {
                // Ethnoses count from 1, so index 0 is not read: m = 2 gives [1][1], [1][2],
                // [2][1], [2][2].
                for (int column = 1; column <= m; ++column) values.push_back((constants.*(key.matrix))[row][column]);
            }
            break;
        case ConstantKind::EthnosCount: values.push_back(constants.m); break;
        case ConstantKind::Scalar: values.push_back(constants.*(key.scalar)); break;
    }
    return values;
}

bool SetConstant(ModelConstants& constants, std::string_view text, std::string& error) {
    ConstantSetting setting;
    if (!ParseConstantSetting(text, setting, error)) return false;
    ModelConstants changed = constants;
    const std::vector<std::string> reports = ApplyConstantSettings(changed, {setting});
    if (reports.empty()) {
        constants = changed;
        return true;
    }
    error.clear();
    for (const std::string& report : reports) {
        if (!error.empty()) error.append("; ");
        // A report shorter than the option's text compares unequal, so substr is not reached past
        // its end.
        error.append(report.compare(0, SetOption.size(), SetOption) == 0 ? report.substr(SetOption.size()) : report);
    }
    return false;
}
