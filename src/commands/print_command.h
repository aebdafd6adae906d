#pragma once
// The Print command (F8): a legend panel is added to the printer page, which holds the
// last plot, and the page is sent to the printer while a small window says how to pause
// and stop. A page file target (page_file.h) gets the page as a PDF or PNG file instead,
// and the window names the file written or says why it could not be. Without a printer
// the panel is still drawn, and the window says why nothing can be printed and offers
// the first free ethnosim-page-N.pdf of the current folder instead: Enter prints the page
// into it (written whole, never over a file), and the window names the file or says why
// there is none. A page of "All the ethnoses" also gets the ethnoses' key beside the
// panel (plot/page_ethnos_key.h).

#include <cstdint>

#include "commands/program_state.h"

// The eight curve names on the page, with their pen and pattern samples.
void DrawPageLegendPanel(PrinterPage& page, PageFontState& pageFont);
uint8_t PrintCommand(ProgramState& program);  // the whole command; returns the next command
