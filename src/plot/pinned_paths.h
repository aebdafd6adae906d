#pragma once
// The pinned runs in a phase plot (P): the path of each pin of the plotted ethnos drawn
// in the pattern of its pin (plot/pinned_curves.h) and the colour of the Y curve, over
// the plot's own path, whose points show between the pattern's. The pins are mapped on
// the plot's axes, which are the plot's run's range: what lies outside is cut off at the
// area's edge. A pin of another ethnos or of "All the ethnoses" has no path here.

#include <cstdint>
#include <vector>

#include "plot/phase_axes.h"
#include "plot/pinned_curves.h"

// Where the phase plot draws: its area in the client area of the result window, and the
// axes of its two curves.
struct PhaseMapping {
    int left = 0, top = 0, right = 0, bottom = 0;
    PhaseAxis x, y;
};

void DrawPinnedPaths(const std::vector<PinnedRun>& pins, int ethnos, int xCurve, int yCurve,
                     const PhaseMapping& mapping, uint8_t colour);
