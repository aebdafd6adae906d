#pragma once
// Arrowheads along a drawn path, so that a phase plot shows which way time runs: one every
// `spacing` of the path's length (in pixels on the screen, dots on the page), its tip on
// the path, its two wings `length` back from the tip along the path's way at 30 degrees
// either side of it. A segment of no length adds none; a break in the path leaves the
// length run so far, so the heads stay evenly spaced over the whole path.

#include <vector>

#include "plot/phase_axes.h"

struct ArrowHead {
    PlotPoint tip, leftWing, rightWing;  // the head is the lines tip-leftWing and tip-rightWing
};

struct PathArrows {
    double spacing = 0, length = 0;  // between the heads along the path; of each wing
    double sinceLast = 0;            // the path's length since the last head (or its start)
    std::vector<ArrowHead> heads;
};

PathArrows MakePathArrows(double spacing, double length);               // no heads yet
void AddPathSegment(PathArrows& arrows, PlotPoint from, PlotPoint to);  // the heads this segment passes
