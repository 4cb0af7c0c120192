#include "tools/pfrbuild/TrueTypeImport.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pfrbuild {

namespace {

    struct Command {
        enum Kind { MOVE, LINE, CURVE } kind;
        long p[6];
    };

    struct Collector {
        std::vector<std::vector<Command>> contours;
        long x = 0, y = 0;
    };

    int MoveTo(const FT_Vector* to, void* user)
    {
        auto* c = static_cast<Collector*>(user);
        c->contours.push_back({ { Command::MOVE, { to->x, to->y } } });
        c->x = to->x;
        c->y = to->y;
        return 0;
    }

    int LineTo(const FT_Vector* to, void* user)
    {
        auto* c = static_cast<Collector*>(user);
        c->contours.back().push_back({ Command::LINE, { to->x, to->y } });
        c->x = to->x;
        c->y = to->y;
        return 0;
    }

    long TwoThirds(long from, long toward)
    {
        return std::lround(double(from) + 2.0 * double(toward - from) / 3.0);
    }

    int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto* c = static_cast<Collector*>(user);
        c->contours.back().push_back({ Command::CURVE,
            { TwoThirds(c->x, control->x), TwoThirds(c->y, control->y), TwoThirds(to->x, control->x),
                TwoThirds(to->y, control->y), to->x, to->y } });
        c->x = to->x;
        c->y = to->y;
        return 0;
    }

    int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
    {
        auto* c = static_cast<Collector*>(user);
        c->contours.back().push_back({ Command::CURVE, { c1->x, c1->y, c2->x, c2->y, to->x, to->y } });
        c->x = to->x;
        c->y = to->y;
        return 0;
    }

    // Twice the signed area of the contour's points; negative for a clockwise (outside) contour.
    double SignedArea(const std::vector<Command>& contour)
    {
        double area = 0;
        long px = contour[0].p[0], py = contour[0].p[1];
        for (size_t i = 1; i < contour.size(); ++i) {
            const Command& c = contour[i];
            long x = c.kind == Command::CURVE ? c.p[4] : c.p[0];
            long y = c.kind == Command::CURVE ? c.p[5] : c.p[1];
            area += double(px) * double(y) - double(x) * double(py);
            px = x;
            py = y;
        }
        area += double(px) * double(contour[0].p[1]) - double(contour[0].p[0]) * double(py);
        return area;
    }

    // Subdivision depth of a cubic: its lines stay within about 1/64 pixel of the curve at every
    // size, since the engine adds a line per doubling of the square root of the size.
    int CurveDepth(long x0, long y0, long x1, long y1, long x2, long y2, long x3, long y3)
    {
        double d1 = std::max(std::fabs(x1 - (2.0 * x0 + x3) / 3), std::fabs(y1 - (2.0 * y0 + y3) / 3));
        double d2 = std::max(std::fabs(x2 - (x0 + 2.0 * x3) / 3), std::fabs(y2 - (y0 + 2.0 * y3) / 3));
        double deviation = std::max(d1, d2);
        int depth = 2;
        for (double reach = 4; reach < deviation && depth < 7; reach *= 4)
            ++depth;
        return depth;
    }

} // namespace

PhysicalFontDesc ImportTrueType(
    const std::string& path, uint16_t firstCode, uint16_t lastCode, const std::string& name)
{
    FT_Library library;
    if (FT_Init_FreeType(&library))
        throw std::runtime_error("FreeType cannot start");
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), 0, &face)) {
        FT_Done_FreeType(library);
        throw std::runtime_error("cannot open " + path);
    }
    PhysicalFontDesc font;
    font.name = name;
    font.outlineResolution = font.metricsResolution = face->units_per_EM;
    font.box[0] = int16_t(face->bbox.xMin);
    font.box[1] = int16_t(face->bbox.yMin);
    font.box[2] = int16_t(face->bbox.xMax);
    font.box[3] = int16_t(face->bbox.yMax);
    FT_Outline_Funcs funcs {};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;
    for (uint32_t code = firstCode; code <= lastCode; ++code) {
        FT_UInt index = FT_Get_Char_Index(face, code);
        if (!index || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
            continue;
        Collector collector;
        if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &collector))
            continue;
        // TrueType outside contours run clockwise, PFR ones counter-clockwise: each contour is
        // written backwards from its start point.
        GlyphAssembler assembler;
        for (const auto& contour : collector.contours) {
            assembler.Move(SignedArea(contour) < 0, int(contour[0].p[0]), int(contour[0].p[1]));
            for (size_t i = contour.size() - 1; i >= 1; --i) {
                const long* p = contour[i].p;
                const long* before = contour[i - 1].p;
                const Command& previous = contour[i - 1];
                long x = previous.kind == Command::CURVE ? before[4] : before[0];
                long y = previous.kind == Command::CURVE ? before[5] : before[1];
                if (contour[i].kind == Command::LINE)
                    assembler.Line(int(x), int(y));
                else
                    assembler.Curve(int(p[2]), int(p[3]), int(p[0]), int(p[1]), int(x), int(y),
                        CurveDepth(p[4], p[5], p[2], p[3], p[0], p[1], x, y));
            }
        }
        CharDesc c;
        c.code = uint16_t(code);
        c.advance = int16_t(face->glyph->advance.x);
        c.program = assembler.Finish();
        font.chars.push_back(std::move(c));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return font;
}

} // namespace pfrbuild
