#pragma once
// The pins' line of a plot: a line of text under the time labels that names each pin the
// plot shows, a sample of its pattern before it, with what differs between the constants
// it was run with and those in force: "1: KPm[1] 0.005 -> 0.0055", "2: as now", the span
// too when it differs ("span 600 -> 1200"), "+2 more" after the first difference when
// there are several. It stands in the text row below the row of the key line (the
// ethnoses' key of "All the ethnoses", result_plot.h), so both can show at once.

#include <cstdint>
#include <string>
#include <vector>

#include "model/model_data.h"
#include "plot/pinned_curves.h"
#include "toolkit/screen_state.h"

// The client row of the pins' line's top: one text row (16 pixels) below the key line's row 12.
constexpr int PinLabelsRow = 28;

// "KPm[1] 0.005 -> 0.0055", "KPw[1,2] 0 -> 0.1 +1 more", "as now": the pin against the
// constants and the span in force.
std::string PinDifferences(const PinnedRun& pin, const ModelConstants& now, uint16_t timeScaleNow);
// The pins' line of the pins shown under the plot of `ethnosSelector`, numbered by their
// place among all the pins; nothing when none is shown. The screen's font is left as it was.
void DrawPinLabels(ScreenState& screen, const std::vector<PinnedRun>& pins, const ModelConstants& now,
                   uint16_t timeScaleNow, uint8_t ethnosSelector);
