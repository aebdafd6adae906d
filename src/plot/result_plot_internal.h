#pragma once
// The steps of the result plot that the tests check on their own: the grid steps.

#include <cstdint>

// The first time step at least 30 pixels apart on the screen, the first value step at
// least 20; the last entry when none is (a span above 10000, a scale of 0).
int ChooseTimeGridStep(uint16_t timeScale);
double ChooseValueGridStep(double pixelsPerUnit);
