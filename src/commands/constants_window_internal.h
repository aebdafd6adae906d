#pragma once
// The steps of the Constants window that the tests check on their own.

#include <string>
#include <vector>

#include "constants/model_saver.h"
#include "model/model_data.h"

// The window's lines for `ethnos`, in the key table's order.
std::vector<ConstantEntry> ConstantsWindowEntries(const ModelConstants& constants, int ethnos);
std::string ConstantEntryLabel(const ConstantEntry& entry);  // "KPm[1]", "KPw[1,2]", "Nn"
