#pragma once
// Printing into a page file. A printer target whose name ends in ".pdf" or ".png" (in any
// letter case) is not a printer stream: each print writes the printer page into a new
// file of the target's series (plot.pdf, plot-2.pdf, plot-3.pdf, ...), never over one
// that exists, and leaves no partial file when the write fails.
//  - ".pdf": one page at the page's true size, PageWidth / HorizontalDpi by PageHeight /
//    VerticalDpi inches (7.87 x 10.83 at 120 x 144 dpi), the dots as a one-bit image
//    drawn without smoothing;
//  - ".png": the one-bit picture of PageWidth x PageHeight dots, black on white, that
//    the key scripts' "page:" writes.

#include <string>

#include "platform/files/whole_file.h"
#include "printing/printer_page.h"

// A series is named by its first name (the printer target, "plot.pdf"), which the
// program state keeps.
bool IsPageFileName(const std::string& target);  // ends in .pdf or .png, any letter case
// The name that the next print would take now.
std::string NextPageFileName(const std::string& series, SeriesNumbering numbering = SeriesNumbering::FirstBare);
// The page into the next free name of the series: true with that name, or false with the
// reason (and no file left). A series every name of which is numbered
// (SeriesNumbering::AllNumbered) begins at NAME-1.pdf.
bool WritePageFile(const PrinterPage& page, const std::string& series, std::string& writtenName, std::string& error,
                   SeriesNumbering numbering = SeriesNumbering::FirstBare);
