#pragma once
// Printer output: the printer page sent to a dot-matrix printer as bit-image graphics,
// strip by strip, through the printer port, in the dialect in force (printer_dialect.h).
//
// THE STREAM OF ONE PAGE (W = PageWidth, nL nH = W as two bytes, low first)
//  classic (the default):
//  - Once: 1B 41 08 1B 32 (line spacing 8/72 inch, put in force), then 1B 35 00.
//  - Per strip of 16 rows: 1B 2A 03 nL nH and the W bytes of its even-row line,
//    1B 4A 02 0D (2/216 inch down), 1B 2A 03 nL nH and the W bytes of its odd-row line,
//    1B 6A 02 0D 0A (2/216 inch back, one line of 8/72 inch down).
//  - Nothing follows the last strip (no form feed, the line spacing is left as it is).
//  escp:
//  - Once: 1B 55 01 (unidirectional printing).
//  - Per strip of 16 rows: 1B 2A 01 nL nH and the W bytes of its even-row line,
//    1B 33 02 0D 0A (a line of 2/216 inch), 1B 2A 01 nL nH and the W bytes of its
//    odd-row line, 1B 33 16 0D 0A (a line of 22/216 inch: 8/72 inch in all).
//  - After the last strip sent: 1B 32 1B 55 00 (1/6-inch lines, bidirectional again).
//  Both:
//  - Strips run over blocks 0..5 up to strip (PageHeight - 1) div 16 of the page.
//  - Between strips a waiting key is read: Space pauses until the next key (read and
//    dropped, Esc included), Esc stops the page, any other key is ignored. A printer
//    that takes no bytes does not hold this up: while a write waits, the same key test
//    runs, and an Esc there stops the page where the printer stopped taking it (and
//    nothing more is sent).
//
// The caller checks PrinterPortOpen() first; every write is checked by the port, and a
// failed one ends the program with run-time error 160.

#include "printing/printer_dialect.h"
#include "printing/printer_page.h"

// Sends the whole of `page` in `dialect` (the program state keeps --printer-dialect's),
// reading keys between strips.
void PrintPage(const PrinterPage& page, PrinterDialect dialect);
