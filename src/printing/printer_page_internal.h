#pragma once
// The printer page beyond what the program uses: another paper format, and the stored
// bytes one by one, for the tests.

#include <cstdint>

void SetPaperFormat(uint8_t format);      // 1..3 at the resolution in force; sizes the page, full-page window
uint8_t PageByte(int block, int offset);  // one stored byte of the 32768; 0 outside the blocks
