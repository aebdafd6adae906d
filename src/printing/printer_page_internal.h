#pragma once
// The printer page beyond what the program uses: another paper format, and the stored
// bytes one by one, for the tests.

#include <cstdint>

#include "printing/printer_page.h"

// Format 1..3 at the resolution in force: sizes the page, then sets the full-page window.
void SetPaperFormat(PrinterPage& page, uint8_t format);
uint8_t PageByte(const PrinterPage& page, int block, int offset);  // one stored byte of the 32768; 0 outside the blocks
