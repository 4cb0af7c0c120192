// FreeType's PFR reading as an oracle for the engine: a glyph's outline as points from FreeType and
// as captured from the engine in outline mode, and their comparison point for point.
#pragma once

#include "fonts/FontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace pfroracle {

struct Point {
    double x, y;
    bool on; // on the outline; off: a cubic control point
};
using Contour = std::vector<Point>;
using Outline = std::vector<Contour>;

// FreeType's unscaled, unhinted outline of a glyph; false when FreeType does not load it.
bool FreeTypeOutline(FT_Face face, unsigned glyph, Outline* out);

// The engine's outline of a code of the selected font under an outline-mode spec with the matrix
// (16.16, output units per em): 0 or the engine's error.
int EngineOutline(FontEngineContext* context, uint16_t code, const int32_t matrix[4], Outline* out);

// Maps an outline's points through a 2x2 matrix: (x, y) to (x * m[0] + y * m[2], x * m[1] + y * m[3]).
Outline Transformed(const Outline& outline, const double m[4]);

// Empty when both outlines have the same contours of the same points, each coordinate of the
// engine's within tolerance + slope * (|x| + |y|) of the expected one; else the first difference.
// Copies of a contour's start that close it do not count. FreeType drops the last point of a
// contour after the first when it equals the last point it kept before it (meaning to drop a
// closing point); a point of the engine's dropped so is not missed.
std::string Compare(const Outline& engine, const Outline& expected, double tolerance, double slope = 0);

} // namespace pfroracle
