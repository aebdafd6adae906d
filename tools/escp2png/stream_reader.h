#pragma once
// Reads a printer stream of the commands that ethnosim sends and works out the picture
// it would print, at 120 x 144 dots per inch.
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
// COMMANDS (anything else is refused, as is a stream that ends inside a command)
//  ESC A n    line spacing n/72 inch, in force after the next ESC 2 (1/6 inch until then)
//  ESC 2      puts the ESC A spacing in force
//  ESC 5 0    accepted and ignored
//  ESC * 3 nL nH d1 .. dN   bit image, N = nL + 256 nH columns of one byte each
//  ESC J n    paper forward n/216 inch
//  ESC j n    paper back n/216 inch
//  CR         head to column 0, no feed
//  LF         paper forward by the line spacing in force (the head keeps its column)

#include <cstdint>
#include <string>
#include <vector>

constexpr int MaxPictureSide = 65535;        // dots across or down
constexpr int64_t MaxPictureDots = 1 << 26;  // dots in all

struct PrintedPicture {
    int width = 0;               // columns, 1/120 inch each: up to the last column printed
    int height = 0;              // rows, 1/144 inch each: down to the lowest pin of any pass
    std::vector<uint8_t> dots;   // width x height, row by row: 1 a black dot, 0 white
    bool Dot(int x, int y) const;// false outside the picture
};

// The picture of `stream`; false with a message naming the byte offset when the stream
// holds a command this reader does not know, ends inside a command, or prints nothing.
bool ReadPrinterStream(const std::vector<uint8_t>& stream, PrintedPicture& picture, std::string& error);
