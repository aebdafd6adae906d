#pragma once
// Operations of the program's modules that only the tests and the fuzz targets call:
// hooks that put a module into a state the program never needs (an allocator that fails,
// console output collected, the keys forgotten), and steps of a module that the tests
// check on their own. Each is defined in its module's .cpp; it is declared here, not in
// the module's header, so that a header lists only what the program uses.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/files.h"

// platform/keys: the key queue and the key script.
void ClearKeyQueue();                                // forget every queued key
void DropKeyScript();                                // back to no script at all

// platform/processes/memory: the allocator of the page blocks and the free-memory figure.
void FailAllocationsAfter(int allowed);              // AllocateBlock fails after `allowed` more successes (negative: never)
void SetLargestFreeBlockForTesting(int64_t bytes);   // LargestFreeBlock reports `bytes` (negative: the real figure)

// platform/console.
void SetConsoleCapture(std::string* sink);           // console writes collected here (nullptr: off)

// platform/files: OpenTextFile's reading over bytes in memory.
TextFile TextFileFromBytes(std::string_view bytes);

// platform/framebuffer/stroke_font.
int StrokedTextHeight(int size);                     // pixels of a line of stroked text

// toolkit/raster_font: the remapping of a font loaded with mapping on.
uint8_t MapCodePage(uint8_t code);                   // code page 866 upper half onto the 1251 layout

// printing/printer_page.
void SetPaperFormat(uint8_t format);                 // 1..3 at the resolution in force; sizes the page, full-page window
uint8_t PageByte(int block, int offset);             // one stored byte of the 32768; 0 outside the blocks
