/*
 * Collects a glyph's outline from two readers into the same point lists and reports where they
 * first differ. FreeType's side is copied out of its glyph slot; the engine's side is built by
 * callbacks while it draws one character. The callbacks find their target through a file-wide
 * pointer that is set only during that call, so captures cannot nest or run on two threads at
 * once. The comparison trims closing points first, because the readers need not agree on them.
 */
#include "fonts/tests/PfrOracle.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace pfroracle {

namespace {

    // Null outside a capture, which turns the callbacks into no-ops.
    Outline* g_capture = nullptr;

    // A point that arrives before any contour was started is dropped, since there is no list to
    // hold it.
    void Add(double x, double y, bool on)
    {
        if (g_capture && !g_capture->empty())
            g_capture->back().push_back({ x, y, on });
    }
    // The start becomes the contour's first point, so lines and curves add only what follows it.
    void Move(int16_t x, int16_t y, void*)
    {
        if (g_capture) {
            g_capture->emplace_back();
            Add(x, y, true);
        }
    }
    void Line(int16_t x, int16_t y, void*)
    {
        Add(x, y, true);
    }
    // One cubic adds three points: two controls off the outline, then the end on it.
    void Curve(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, void*)
    {
        Add(x1, y1, false);
        Add(x2, y2, false);
        Add(x3, y3, true);
    }
    // Closing adds no point; Closed evens out contours that do return to their start.
    void Close(void*) { }
    void Stem(int16_t, int16_t, void*) { }

    // A contour without the copies of its start that close it.
    Contour Closed(Contour c)
    {
        // The loop removes repeated copies but leaves at least one point: (0, 0), (9, 0), (9, 9),
        // (0, 0) becomes three points.
        while (c.size() > 1 && c.back().on && c.back().x == c.front().x && c.back().y == c.front().y)
            c.pop_back();
        return c;
    }

    std::string Describe(const Point& p)
    {
        std::ostringstream out;
        out << "(" << p.x << ", " << p.y << (p.on ? ")" : " off)");
        return out.str();
    }

} // namespace

bool FreeTypeOutline(FT_Face face, unsigned glyph, Outline* out)
{
    out->clear();
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
        return false;
    const FT_Outline& o = face->glyph->outline;
    // FreeType stores the index of each contour's last point: ends of 3 and 7 mean points 0 to 3
    // and 4 to 7.
    int first = 0;
    for (int c = 0; c < o.n_contours; ++c) {
        out->emplace_back();
        for (int i = first; i <= o.contours[c]; ++i)
            out->back().push_back(
                { double(o.points[i].x), double(o.points[i].y), FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON });
        first = o.contours[c] + 1;
    }
    return true;
}

int EngineOutline(FontEngineContext* context, uint16_t code, const int32_t matrix[4], Outline* out)
{
    out->clear();
    FontOutputSpec spec {};
    spec.mode = FONT_MODE_OUTLINE;
    std::memcpy(spec.matrix, matrix, sizeof spec.matrix);
    spec.verticalStem = spec.horizontalStem = Stem;
    spec.moveTo = Move;
    spec.lineTo = Line;
    spec.curveTo = Curve;
    spec.closePath = Close;
    g_capture = out;
    int32_t x = 0, y = 0;
    int result = FontEngineSetOutputSpec(context, &spec);
    if (!result)
        result = FontEngineMakeChar(context, code, &x, &y);
    // Cleared on failure as well, since the caller's outline may be gone by the next callback.
    g_capture = nullptr;
    return result;
}

Outline Transformed(const Outline& outline, const double m[4])
{
    Outline out = outline;
    // Both coordinates are computed from the old point before it is overwritten. The matrix 0, 1,
    // -1, 0 takes (10, 0) to (0, 10).
    for (Contour& c : out)
        for (Point& p : c)
            p = { p.x * m[0] + p.y * m[2], p.x * m[1] + p.y * m[3], p.on };
    return out;
}

std::string Compare(const Outline& engine, const Outline& expected, double tolerance, double slope)
{
    std::ostringstream out;
    if (engine.size() != expected.size()) {
        out << engine.size() << " contours, expected " << expected.size();
        return out.str();
    }
    // With tolerance 1 and slope 0.001, a point expected at (1000, 500) may be off by 2.5 in each
    // coordinate.
    auto near = [&](const Point& a, const Point& b) {
        double allowed = tolerance + slope * (std::fabs(b.x) + std::fabs(b.y));
        return a.on == b.on && std::fabs(a.x - b.x) <= allowed && std::fabs(a.y - b.y) <= allowed;
    };
    const Point* kept = nullptr; // the last point FreeType kept before the contour
    for (size_t c = 0; c < engine.size(); ++c) {
        Contour a = Closed(engine[c]), b = Closed(expected[c]);
        // FreeType drops the last point of a later contour when it equals that point.
        if (c > 0 && kept && a.size() == b.size() + 1 && near(a.back(), *kept))
            a.pop_back();
        if (a.size() != b.size()) {
            out << "contour " << c << ": " << a.size() << " points, expected " << b.size();
            return out.str();
        }
        for (size_t i = 0; i < a.size(); ++i) {
            if (!near(a[i], b[i])) {
                out << "contour " << c << " point " << i << ": " << Describe(a[i]) << ", expected "
                    << Describe(b[i]);
                return out.str();
            }
        }
        // Taken from the untrimmed contour, so a closing copy counts as the last point; an empty
        // contour leaves the earlier one in place.
        if (!expected[c].empty())
            kept = &expected[c].back();
    }
    return {};
}

} // namespace pfroracle
