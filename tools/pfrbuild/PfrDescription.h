// Reads a PFR font description from text, one command per line ('#' starts a comment):
//
//   version 3
//   physical NAME [resolution R] [metrics M] [box X0 Y0 X1 Y1] [advance A] [vertical]
//   blues V...            stems V H            fuzz F            scale S
//   glyph CODE ADVANCE    starts a simple glyph of the last physical font
//     xedges E...         yedges E...          (stem edges, in pairs)
//     outer X Y | inner X Y                    starts a contour
//     line X Y            curve X1 Y1 X2 Y2 X3 Y3 [DEPTH]
//   compound CODE ADVANCE
//     component CODE [DX DY [XSCALE YSCALE]]
//   logical PHYSICAL-NAME [matrix A B C D] [stroke T [join J] [miter M]] [bold T]
//
// Outside contours run counter-clockwise (y up), inside ones clockwise. Matrices are in 1/256
// units, miter limits in 1/65536.
#pragma once

#include "tools/pfrbuild/PfrBuilder.h"

#include <istream>
#include <string>

namespace pfrbuild {

// Parses a description; throws std::runtime_error naming the line of a mistake.
PfrDesc ParseDescription(std::istream& in);

} // namespace pfrbuild
