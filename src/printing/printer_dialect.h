#pragma once
// Printer dialects: the command sets a page can be sent in (--printer-dialect NAME), and
// that escp2png reads (--dialect NAME). Both send the same page in the same strips of
// two passes; they differ in the commands of the passes and the paper feeds.
//  - classic (the default): the stream of the printers ethnosim was first written for,
//    where ESC * 3 draws 120 dots per inch and ESC 2 puts the ESC A spacing in force;
//    files made with it are read the same way.
//  - escp: the common ESC/P meanings of a 9-pin printer: bit image ESC * 1 (120 dots per
//    inch, adjacent dots printed), paper feeds as line feeds of n/216 inch set by ESC 3 n.
// On a printer of the other kind a classic stream prints at half its width, with a blank
// band after every strip.

#include <cstdint>
#include <string_view>

enum class PrinterDialect : uint8_t {
    Classic,  // ESC * 3 at 120 dots per inch, ESC A 8 put in force by ESC 2, ESC J / ESC j
    Escp,     // ESC * 1, ESC 3 n and LF, unidirectional while the page prints
};
constexpr PrinterDialect DefaultPrinterDialect = PrinterDialect::Classic;
constexpr std::string_view PrinterDialectNames = "classic or escp";  // for messages

// The dialect named `name` ("classic", "escp"); false for any other name.
bool ParsePrinterDialect(std::string_view name, PrinterDialect& dialect);
std::string_view PrinterDialectName(PrinterDialect dialect);  // "classic" or "escp"
