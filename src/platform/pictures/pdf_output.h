#pragma once
// PDF documents: a one-bit picture as a one-page PDF at its true size. A dot is
// 1/dotsPerInchX inch wide and 1/dotsPerInchY inch high, so the page measures
// width / dotsPerInchX by height / dotsPerInchY inches: white, with the black dots as
// one image mask of one bit a dot, marked to be drawn without smoothing, so every dot
// shows as a sharp block at any zoom and prints where it was put.
//
// The writer is a module of its own, ethnosim-pdf.so (platform/pictures/pdf_output_cairo.cpp,
// through the cairo graphics library), loaded the first time a document is written
// (platform/processes/program_module.h): a start that writes no PDF never loads the graphics
// library and its many dependencies. Only plain C types cross to the module.

#include <cstdio>
#include <string>

// The picture row by row: `rowAt(source, y, packed)` writes row y of `source` as
// (width + 7) / 8 bytes, column 0 in the top bit of the first byte, 1 a black dot, the
// bits past the width 0.
using OneBitPdfRows = void (*)(const void* source, int y, unsigned char* packed);

// The whole document into `file`; false with the reason: the system's for a failed
// write, or why the PDF module cannot be loaded.
bool WriteOneBitPdf(std::FILE* file, int width, int height, int dotsPerInchX, int dotsPerInchY, OneBitPdfRows rowAt,
                    const void* source, std::string& error);

// Between the program and the PDF module.
constexpr const char* PdfModuleFileName = "ethnosim-pdf.so";
constexpr int PdfModuleVersion = 3;                              // both sides must agree on it
constexpr const char* PdfModuleEntryName = "EthnosimPdfWriter";  // the module's one exported symbol

// The module's operations.
struct PdfWriter {
    // WriteOneBitPdf's work: null, or the reason it failed.
    const char* (*writeOneBitPdf)(std::FILE* file, int width, int height, int dotsPerInchX, int dotsPerInchY,
                                  OneBitPdfRows rowAt, const void* source);
};

// The module's entry: its operations; null when the module was built for another version
// of this surface.
using PdfModuleEntry = const PdfWriter* (*)(int version);
extern "C" const PdfWriter* EthnosimPdfWriter(int version);
