#pragma once
// The settings that the result plot and its dialogs share, kept between commands: the
// scales of the plot and the curves that it draws. Their start values are given once,
// here, for the member initialisers.

#include <cstdint>

#include "model/model_data.h"
#include "platform/arrays/one_based.h"
#include "simulation/simulation_run.h"

using CurveSelection = OneBased<bool, CurveCount>;  // [curve 1..8]: drawn or not

constexpr uint16_t StartYScale = 70;  // the plot shows YScale / 5 pixels per unit of a value
constexpr CurveSelection StartCurveFlags = {{true, true, true, true, false, false, false, true}};

struct PlotSettings {
    uint16_t YScale = StartYScale;                // F6 asks for it
    uint16_t TimeScale = StartTimeScale;          // F7 asks for it; the command line may start it elsewhere
    CurveSelection CurveFlags = StartCurveFlags;  // F5 chooses them
    bool CurveKeyShown = false;                   // K: the key line names the drawn curves
};
