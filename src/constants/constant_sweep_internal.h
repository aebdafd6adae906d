#pragma once
// The step of a sweep's axis that the tests check on its own.

#include <cstdint>

#include "constants/constant_sweep.h"

double SweepValue(const SweepAxis& axis, uint32_t index);  // value `index` of the axis, 0..N-1
