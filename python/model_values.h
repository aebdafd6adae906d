#pragma once
// The equality of two models' constants, number by number: every number the model holds,
// the entries past the m in force too.

#include "model/model_data.h"

// Every number the same, bit for bit (so 0.0 and -0.0 differ, as their runs may).
bool SameConstants(const ModelConstants& a, const ModelConstants& b);
