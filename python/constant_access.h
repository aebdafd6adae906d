#pragma once
// The constants of a model by their keys, as the constants file and --set name them: a
// key's values read out in the shape the key takes with the m in force, and a key set as
// --set KEY=VALUES sets it, with the same checks and the same words for what does not fit.

#include <string>
#include <string_view>
#include <vector>

#include "constants/constant_keys.h"
#include "model/model_data.h"

// The key's entry; nullptr, with "no constant Kpm; did you mean KPm?", for none of the keys.
const ConstantKey* FindKeyOrSay(std::string_view key, std::string& error);
// A vector's m entries, a matrix's m x m row by row, or the one value of m or a scalar.
std::vector<double> ConstantValues(const ModelConstants& constants, const ConstantKey& key);
// Sets KEY=VALUES (a matrix row by row, rows separated by ";") as --set does; false with
// the --set message ("KPii=1 2 3: KPii needs 2 values (one per ethnos, m = 2), got 3"),
// and the constants as they were, when the setting does not fit.
bool SetConstant(ModelConstants& constants, std::string_view text, std::string& error);
