#pragma once
// The ethnoses' key of a printed "All the ethnoses" (F4): beside the page's legend
// panel, which names the curves, a box of its own lists "Ethnos 1" .. "Ethnos m", each
// with a sample in the pen and column pattern that its Pass. intensity is drawn with
// (curve k's, plot/curve_styles.h), so that the page does not read as one ethnos's P
// and S. In page dots, on the whole page: the box from (PageEthnosKeyLeft,
// PageEthnosKeyTop), line k at 18 k dots inside it, as the panel's lines stand.

#include <cstdint>

#include "printing/page_target.h"
#include "printing/printer_page.h"

constexpr int16_t PageEthnosKeyLeft = 310, PageEthnosKeyTop = 65, PageEthnosKeyRight = 450;

int16_t PageEthnosKeyBottom(int m);  // the box's bottom row for m ethnoses
// The key of ethnoses 1..m drawn over what the page holds there (cleared first); the
// page window is left on the box's inside, as the legend panel leaves it on its own.
void DrawPageEthnosKey(PrinterPage& page, PageFontState& pageFont, int m);
