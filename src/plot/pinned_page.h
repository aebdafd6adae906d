#pragma once
// The pinned runs on the printer page, where the print asks for them
// (commands/print_command.h): the curves of the pins that the page's plot shows, drawn
// into its page window one dot wide in their patterns (plot/pinned_curves.h), over what
// the plot drew, and a key of them below the legend panel: each pin's pattern and label
// ("1: KPm[1] 0.005 -> 0.0055"), as the screen's pins' line names them.

#include <cstdint>
#include <vector>

#include "model/model_data.h"
#include "plot/pinned_curves.h"
#include "plot/plot_settings.h"
#include "printing/page_target.h"
#include "printing/printer_page.h"

// The page's plot: of `ethnosSelector` over the span and the vertical scale of `settings`.
// False (the page left alone) when none of the pins is of that plot.
bool DrawPinsOnPage(PrinterPage& page, PageFontState& pageFont, const std::vector<PinnedRun>& pins,
                    uint8_t ethnosSelector, const PlotSettings& settings, const ModelConstants& now);
