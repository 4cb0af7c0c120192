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
//   strike XPPEM YPPEM    starts a strike (bitmaps of one size) of the last physical font
//     bitmap CODE X Y [advance A] [image F] [position P]
//       row TEXT          one row of the bitmap, top row first ('X' ink, '.' background)
//   colours FLAGS         bit 0 bitmap bits set for ink, bit 1 bitmap rows stored top first
//   logical PHYSICAL-NAME [matrix A B C D] [stroke T [join J] [miter M]] [bold T]
//
// Outside contours run counter-clockwise (y up), inside ones clockwise. Matrices are in 1/256
// units, miter limits in 1/65536. Bitmap positions are the image's lower left corner in pixels,
// advances in 1/256 pixel; image formats 0 packed bits, 1 nibble runs, 2 byte runs.
#pragma once

#include "tools/pfrbuild/PfrBuilder.h"

#include <istream>
#include <string>

namespace pfrbuild {

// Parses a description; throws std::runtime_error naming the line of a mistake.
PfrDesc ParseDescription(std::istream& in);

} // namespace pfrbuild
