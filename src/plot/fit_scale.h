#pragma once
// The vertical scale that fits a plot's curves into the result window (A): the largest
// YScale, as F6 takes it (1..65535), at which every drawn value of the run lies within
// the client area's rows 0..370 (plot/result_window.h's mapping), and those of the
// pinned runs drawn under it where they lie within the plot's span. The curves drawn are
// the plot's: the chosen curves of its ethnos, or under "All the ethnoses" the Pass.
// intensity of each ethnos (a pinned run's by its own selector). Values that are not
// finite are left out: no scale holds them.

#include <cstdint>
#include <optional>
#include <vector>

#include "plot/plot_settings.h"
#include "simulation/run_history.h"

constexpr uint16_t LargestYScale = 65535;

// The scale, 1 when not even 1 holds the values; none when every drawn value is 0 (or
// none is drawn), which any scale holds.
std::optional<uint16_t> FittingYScale(const RunHistory& run, const CurveSelection& curveFlags,
                                      const std::vector<const RunHistory*>& pinned = {});
