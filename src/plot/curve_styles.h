#pragma once
// How each of the eight curves looks: its colour on the screen, and on the printer
// page, where there is no colour, a pen width and a pattern along the page's x axis.
// The result plot draws its curves with them and both legends (F5's window and the
// printed panel) their samples, so they always match.
//  - colour 16 - curve for curves 1..7, colour 1 for Pass. intensity (8);
//  - curves 1..4 pen 0 (one dot), 5..7 pen 1 (2 x 2), Pass. intensity (8) pen 2 (3 x 3);
//  - patterns by (curve - 1) mod 4 over a period of 16 columns: solid; 4 on, 4 off;
//    2 on, 2 off; 8 on, 2 off, 4 on, 2 off. Pass. intensity is always solid.
// "All the ethnoses" draws ethnos k with the pen and pattern of curve k, but in a colour
// of its own, chosen for its contrast against the result window's grey body (colour 8,
// 97 97 97): the brightest and darkest of the palette first, since most models hold up
// to four ethnoses. Ethnos 1 white (15, 6.19:1), 2 yellow (14, 5.77:1), 3 cyan (11,
// 4.94:1), 4 black (0, 3.39:1), 5 green (9, 2.68:1), 6 lilac (5, 2.10:1), 7 teal (3,
// 2.56:1), 8 light grey (13, 3.63:1), the ratios by the relative luminances of the
// screen's palette.

#include <cstdint>

uint8_t CurveColour(int curve);                  // screen colour of curve 1..8
uint8_t EthnosColour(int ethnos);                // screen colour of ethnos 1..8 in "All the ethnoses"
uint8_t CurvePagePen(int curve);                 // SetPagePenWidth value of curve 1..8
bool CurvePatternHasDot(int curve, int column);  // the pattern of curve 1..8 at a column
