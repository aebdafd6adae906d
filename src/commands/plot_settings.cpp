/*
 * Keeps one global settings object whose curve flags and scales reset independently.
 */
#include "commands/plot_settings.h"

PlotSettings Settings;

void ResetCurveFlags() { Settings.CurveFlags = StartCurveFlags; }

void ResetScales() {
    Settings.YScale = StartYScale;
    Settings.TimeScale = StartTimeScale;
}
