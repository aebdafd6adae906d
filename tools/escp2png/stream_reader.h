#pragma once
// Reads a printer stream of the commands that ethnosim sends, in either of its dialects
// (printing/printer_dialect.h), and works out the picture it would print, at 120 x 144
// dots per inch.
//
// HEAD GEOMETRY
//  - The head's vertical position is counted in 1/216 inch from where the stream starts,
//    which is the top of the picture; it never goes above it.
//  - Bit-image columns are one picture column (1/120 inch) each, from the head's column;
//    the head then stands after the last one. CR puts it back to column 0.
//  - The 8 pins are 1/72 inch (3/216) apart: pin k, bit 7 - k of a column byte (bit 7 the
//    top pin), prints at position v + 3k when the head stands at v.
//  - A dot at position p lands in picture row floor(p x 144 / 216) = floor(2p / 3), the
//    row whose 1/144-inch band holds it. Passes 2/216 inch apart (ESC J 2) so fill the
//    odd rows between the even rows of the pass above: 16 rows a strip, no gaps.
//
// COMMANDS, in the dialect read (anything else is refused, as is a stream that ends
// inside a command; the message says when the command is one of the other dialect)
//  both dialects:
//  ESC J n    paper forward n/216 inch
//  ESC j n    paper back n/216 inch
//  CR         head to column 0, no feed
//  LF         paper forward by the line spacing in force (the head keeps its column);
//             1/6 inch until a command sets another
//  classic:
//  ESC A n    line spacing n/72 inch, in force after the next ESC 2
//  ESC 2      puts the ESC A spacing in force
//  ESC 5 0    accepted and ignored
//  ESC * 3 nL nH d1 .. dN   bit image, N = nL + 256 nH columns of one byte each
//  escp (the common ESC/P meanings of a 9-pin printer):
//  ESC 3 n    line spacing n/216 inch, at once
//  ESC A n    line spacing n/72 inch, at once
//  ESC 2      line spacing 1/6 inch, at once
//  ESC U n    unidirectional printing on or off: no change to the picture
//  ESC * 1 nL nH d1 .. dN, or ESC L nL nH d1 .. dN   bit image, as ESC * 3 of classic

#include <cstdint>
#include <string>
#include <vector>

#include "printing/printer_dialect.h"

constexpr int MaxPictureSide = 65535;        // dots across or down
constexpr int64_t MaxPictureDots = 1 << 26;  // dots in all

struct PrintedPicture {
    int width = 0;                 // columns, 1/120 inch each: up to the last column printed
    int height = 0;                // rows, 1/144 inch each: down to the lowest pin of any pass
    std::vector<uint8_t> dots;     // width x height, row by row: 1 a black dot, 0 white
    bool Dot(int x, int y) const;  // false outside the picture
};

// The picture of `stream` read in `dialect`; false with a message naming the byte offset
// when the stream holds a command this reader does not know in that dialect, ends
// inside a command, or prints nothing.
bool ReadPrinterStream(const std::vector<uint8_t>& stream, PrinterDialect dialect, PrintedPicture& picture,
                       std::string& error);
