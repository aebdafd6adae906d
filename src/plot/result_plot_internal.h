#pragma once
// The steps of the result plot that the tests check on their own: the grid steps, which
// plot/result_plot.h declares for the figures of a plot.

#include "plot/result_plot.h"
