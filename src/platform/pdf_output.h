#pragma once
// PDF documents: a one-bit picture as a one-page PDF at its true size. A dot is
// 1/dotsPerInchX inch wide and 1/dotsPerInchY inch high, so the page measures
// width / dotsPerInchX by height / dotsPerInchY inches: white, with the black dots as
// one image mask of one bit a dot, marked to be drawn without smoothing, so every dot
// shows as a sharp block at any zoom and prints where it was put.

#include <cstdio>
#include <string>

// The whole document into `file`; false with the reason (the system's, for a failed write).
bool WriteOneBitPdf(std::FILE* file, int width, int height, int dotsPerInchX, int dotsPerInchY,
                    bool (*dotAt)(int x, int y), std::string& error);
