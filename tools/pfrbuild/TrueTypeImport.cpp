/*
 * Turns a range of characters from a font file into a PhysicalFontDesc, in font units. A character
 * is either a composite, whose component list is put aside, or an outline that FreeType's
 * callbacks gather into contours, from which stems and then a glyph program are made. Composites
 * are resolved once all outlines are in, each component naming a stored character or a new part.
 * Stem widths met on the way give the standard stems. The loads share the face's one glyph slot,
 * so what a load yields must be used or copied before the next one.
 */
#include "tools/pfrbuild/TrueTypeImport.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>

namespace pfrbuild {

namespace {

    // One drawing step. MOVE and LINE fill only p[0] and p[1]; CURVE holds two control points and
    // then the end point. X() and Y() give the end point of either form, which is also where the
    // next command starts.
    struct Command {
        enum Kind { MOVE, LINE, CURVE } kind;
        long p[6];
        long X() const { return kind == CURVE ? p[4] : p[0]; }
        long Y() const { return kind == CURVE ? p[5] : p[1]; }
    };

    using Contour = std::vector<Command>;

    // What the FreeType callbacks fill through their user pointer. x and y are the current point,
    // kept because a callback is told only the new points while ConicTo also needs the old one.
    struct Collector {
        std::vector<Contour> contours;
        long x = 0, y = 0;
    };

    // Starts a new contour. FreeType calls this before the segments of a contour, so back() in the
    // other callbacks has something to refer to. A nonzero return from any callback would stop the
    // decomposition.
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

    // Goes two thirds of the way and rounds to the nearest unit: from 0 toward 100 gives 67. Equal
    // inputs come back unchanged, which EdgeCandidates relies on to find curves that start or end
    // along an axis.
    long TwoThirds(long from, long toward)
    {
        return std::lround(double(from) + 2.0 * double(toward - from) / 3.0);
    }

    // Raises a quadratic to the same cubic, apart from rounding: each cubic control point lies two
    // thirds of the way from an end to the single control point. From (0,0) over (30,60) to (60,0)
    // they become (20,40) and (40,40). The current point must be updated only afterwards.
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
    double SignedArea(const Contour& contour)
    {
        // Sums cross products of successive end points and leaves curve control points out. The
        // square (0,0) (0,10) (10,10) (10,0) runs clockwise and gives -200, twice its area of 100.
        double area = 0;
        long px = contour[0].p[0], py = contour[0].p[1];
        for (size_t i = 1; i < contour.size(); ++i) {
            long x = contour[i].X(), y = contour[i].Y();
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
        // A cubic is a straight, evenly paced line when its control points sit at the thirds of
        // the chord, so their largest distance from there, on either axis, measures how much it
        // bends.
        double d1 = std::max(std::fabs(x1 - (2.0 * x0 + x3) / 3), std::fabs(y1 - (2.0 * y0 + y3) / 3));
        double d2 = std::max(std::fabs(x2 - (x0 + 2.0 * x3) / 3), std::fabs(y2 - (y0 + 2.0 * y3) / 3));
        double deviation = std::max(d1, d2);
        int depth = 2;
        // Halving a cubic cuts its deviation to a quarter, so each factor of four above 4 units
        // costs one more level. A deviation of 100 passes 4, 16 and 64 and gives depth 5; 4 or
        // less stays at 2, and 7 is the ceiling.
        for (double reach = 4; reach < deviation && depth < 7; reach *= 4)
            ++depth;
        return depth;
    }

    // Coordinates of one axis where the outline runs along the other axis: straight segments of
    // some length and the ends of curves that arrive or leave along it.
    std::vector<long> EdgeCandidates(const std::vector<Contour>& contours, int axis, long minimumLength)
    {
        // Axis 0 gathers the x of vertical runs, axis 1 the y of horizontal ones. Starting at
        // command 1 misses no side, since FreeType closes a contour with a segment back to its
        // start.
        std::vector<long> out;
        for (const Contour& contour : contours) {
            for (size_t i = 1; i < contour.size(); ++i) {
                const Command& c = contour[i];
                long from[2] = { contour[i - 1].X(), contour[i - 1].Y() };
                long to[2] = { c.X(), c.Y() };
                if (c.kind == Command::LINE) {
                    if (from[axis] == to[axis] && std::labs(to[1 - axis] - from[1 - axis]) >= minimumLength)
                        out.push_back(to[axis]);
                } else {
                    // A control point level with its end of the curve means the tangent there runs
                    // along the other axis, as at the extremes of a round letter. Curves have no
                    // minimum length.
                    if (c.p[axis] == from[axis])
                        out.push_back(from[axis]);
                    if (c.p[2 + axis] == to[axis])
                        out.push_back(to[axis]);
                }
            }
        }
        // Stems takes neighbours in this list, so it must ascend, and a repeated coordinate would
        // pair with itself as a stem of no width.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

    // Stems of one axis: neighbouring candidates paired from the lowest up when they are close
    // enough, as ascending edge pairs; at most 10 stems.
    std::vector<int16_t> Stems(const std::vector<long>& candidates, long widest)
    {
        std::vector<int16_t> edges;
        // An edge belongs to one stem at most. With 0, 300, 380 and a widest stem of 166, the gap
        // of 300 drops the 0, and 300 and 380 then form a stem. Fewer than two candidates give
        // none.
        for (size_t i = 0; i + 1 < candidates.size() && edges.size() < 20;) {
            long width = candidates[i + 1] - candidates[i];
            if (width <= widest) {
                edges.push_back(int16_t(candidates[i]));
                edges.push_back(int16_t(candidates[i + 1]));
                i += 2;
            } else {
                ++i;
            }
        }
        return edges;
    }

    struct Shape {
        Collector outline;
        std::vector<int16_t> xEdges, yEdges;
    };

    // The glyph's outline, with its stems when asked; false when it cannot be read.
    bool LoadShape(FT_Face face, FT_UInt index, long em, bool hints, Shape& shape)
    {
        // Without FT_LOAD_NO_RECURSE a composite arrives as one merged outline, so a glyph that
        // Components turns down can still be stored as a simple one.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
            return false;
        // The empty initialiser also zeroes shift and delta, so the callbacks get the points in
        // plain font units.
        FT_Outline_Funcs funcs {};
        funcs.move_to = MoveTo;
        funcs.line_to = LineTo;
        funcs.conic_to = ConicTo;
        funcs.cubic_to = CubicTo;
        if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &shape.outline))
            return false;
        // The limits scale with the em: at 2048 units a straight side counts from 40 units on, and
        // a stem is at most 341 wide. Without hints both edge lists stay empty.
        if (hints) {
            shape.xEdges = Stems(EdgeCandidates(shape.outline.contours, 0, em / 50), em / 6);
            shape.yEdges = Stems(EdgeCandidates(shape.outline.contours, 1, em / 50), em / 6);
        }
        return true;
    }

    std::vector<uint8_t> Program(const Shape& shape)
    {
        // TrueType outside contours run clockwise, PFR ones counter-clockwise: each contour is
        // written backwards from its start point.
        GlyphAssembler assembler;
        assembler.SetEdges(shape.xEdges, shape.yEdges);
        for (const Contour& contour : shape.outline.contours) {
            // The area is taken in the original direction, before the reversal, so a negative
            // value marks an outside contour.
            assembler.Move(SignedArea(contour) < 0, int(contour[0].p[0]), int(contour[0].p[1]));
            // The last command ends at the start point, so walking back from there keeps the
            // contour joined. Stopping at 1 leaves out the MOVE and keeps the unsigned index from
            // wrapping; a contour of one MOVE draws nothing.
            for (size_t i = contour.size() - 1; i >= 1; --i) {
                const long* p = contour[i].p;
                int x = int(contour[i - 1].X()), y = int(contour[i - 1].Y());
                // Backwards, a segment runs to the end of the command before it, and a curve's two
                // control points change places.
                if (contour[i].kind == Command::LINE)
                    assembler.Line(x, y);
                else
                    assembler.Curve(int(p[2]), int(p[3]), int(p[0]), int(p[1]), x, y,
                        CurveDepth(p[4], p[5], p[2], p[3], p[0], p[1], x, y));
            }
        }
        return assembler.Finish();
    }

    // A component during import. The glyph index is kept beside the part because the part's code
    // stays 0 until the character or part that draws the glyph is known.
    struct Reference {
        FT_UInt glyph;
        Component part;
    };

    // The components of a composite glyph that are simple glyphs placed by offsets alone (a scale's
    // effect on the offset is not known here), or nothing when it is simple or has another one.
    std::optional<std::vector<Reference>> Components(FT_Face face, FT_UInt index)
    {
        // FT_LOAD_NO_RECURSE keeps the composite as a list of subglyphs instead of merging them.
        // More than 63 of them also means falling back to the merged outline.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_RECURSE)
            || face->glyph->format != FT_GLYPH_FORMAT_COMPOSITE || face->glyph->num_subglyphs > 63)
            return std::nullopt;
        std::vector<Reference> out;
        for (FT_UInt i = 0; i < face->glyph->num_subglyphs; ++i) {
            FT_Int glyph, dx, dy;
            FT_UInt flags;
            FT_Matrix m;
            // Without the XY flag the two arguments are point numbers to be matched, not offsets.
            // 0x10000 is 1.0 in 16.16 fixed point, so only unscaled, unrotated components pass.
            if (FT_Get_SubGlyph_Info(face->glyph, i, &glyph, &flags, &dx, &dy, &m)
                || !(flags & FT_SUBGLYPH_FLAG_ARGS_ARE_XY_VALUES) || m.xy || m.yx || m.xx != 0x10000
                || m.yy != 0x10000)
                return std::nullopt;
            out.push_back({ FT_UInt(glyph), { 0, int16_t(dx), int16_t(dy) } });
        }
        // This needs a loop of its own: loading a component replaces the glyph slot from which the
        // loop above reads the subglyphs. A single nested composite rejects the whole list.
        for (const Reference& r : out) {
            if (FT_Load_Glyph(face, r.glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_RECURSE)
                || face->glyph->format == FT_GLYPH_FORMAT_COMPOSITE)
                return std::nullopt;
        }
        return out;
    }

    struct Extent {
        long yMin = 0, yMax = 0;
        bool found = false;
    };

    Extent Measure(FT_Face face, unsigned code)
    {
        Extent e;
        FT_UInt index = FT_Get_Char_Index(face, code);
        if (!index || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
            return e;
        const FT_Outline& o = face->glyph->outline;
        for (int i = 0; i < o.n_points; ++i) {
            // Control points can lie outside the drawn shape and would exaggerate the height.
            if (!(o.tags[i] & FT_CURVE_TAG_ON))
                continue;
            // The first point sets both limits, since comparing with the initial 0 would pull the
            // baseline into every extent.
            e.yMin = e.found ? std::min(e.yMin, long(o.points[i].y)) : long(o.points[i].y);
            e.yMax = e.found ? std::max(e.yMax, long(o.points[i].y)) : long(o.points[i].y);
            e.found = true;
        }
        return e;
    }

    // Blue zones from the round and flat letters: the baseline's overshoot, then the x height and
    // the cap height with theirs, each kept when it lies above the one before.
    std::vector<int16_t> BlueValues(FT_Face face)
    {
        Extent o = Measure(face, 'o'), x = Measure(face, 'x'), h = Measure(face, 'H'),
               round = Measure(face, 'O');
        std::vector<int16_t> blues;
        // Without a round bottom below the baseline there is no first zone, and the font gets no
        // blue values at all.
        if (!o.found || o.yMin >= 0)
            return blues;
        blues = { int16_t(o.yMin), 0 };
        // Adds a flat height and its overshoot as a pair. An 'o' from -10 to 510, 'x' of 500, 'H'
        // of 700 and 'O' of 710 give -10 0 500 510 700 710. A missing letter, or a flat height not
        // above the last value, skips the pair and keeps the order ascending.
        auto add = [&blues](const Extent& flat, const Extent& over) {
            if (flat.found && over.found && over.yMax >= flat.yMax && flat.yMax > blues.back()) {
                blues.push_back(int16_t(flat.yMax));
                blues.push_back(int16_t(over.yMax));
            }
        };
        add(x, o);
        add(h, round);
        return blues;
    }

    uint16_t MostCommon(const std::map<int, int>& widths)
    {
        // The map runs by ascending width and max_element keeps the first of equals, so a tie goes
        // to the narrower stem. An empty map gives 0.
        auto best = std::max_element(
            widths.begin(), widths.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        return best == widths.end() ? 0 : uint16_t(best->first);
    }

} // namespace

PhysicalFontDesc ImportTrueType(
    const std::string& path, uint16_t firstCode, uint16_t lastCode, const std::string& name, bool hints)
{
    FT_Library library;
    if (FT_Init_FreeType(&library))
        throw std::runtime_error("FreeType cannot start");
    FT_Face face;
    // Index 0 takes the first face of a file that holds several.
    if (FT_New_Face(library, path.c_str(), 0, &face)) {
        FT_Done_FreeType(library);
        throw std::runtime_error("cannot open " + path);
    }
    PhysicalFontDesc font;
    font.name = name;
    // The family-name record (length and type 1, big-endian, then the NUL-terminated name): the
    // system font the engine writes from the PFR is named by it.
    const size_t recordLength = 4 + name.size() + 1;
    // The length covers its own four-byte header and the NUL: the name "Abc" gives 8, stored as 0
    // 8 0 1, the letters and 0. A name too long for the 16-bit length gets no record.
    if (recordLength <= 0xFFFF) {
        font.aux = { uint8_t(recordLength >> 8), uint8_t(recordLength), 0, 1 };
        font.aux.insert(font.aux.end(), name.begin(), name.end());
        font.aux.push_back(0);
    }
    // Both resolutions equal the em, so coordinates and advances are stored as FreeType gives
    // them, without scaling.
    font.outlineResolution = font.metricsResolution = face->units_per_EM;
    font.box[0] = int16_t(face->bbox.xMin);
    font.box[1] = int16_t(face->bbox.yMin);
    font.box[2] = int16_t(face->bbox.xMax);
    font.box[3] = int16_t(face->bbox.yMax);
    const long em = face->units_per_EM;

    // Stem width to number of occurrences. Only simple characters are counted, not the parts made
    // for components.
    std::map<int, int> xStems, yStems;
    auto countStems = [&](const Shape& shape) {
        for (size_t i = 0; i + 1 < shape.xEdges.size(); i += 2)
            ++xStems[shape.xEdges[i + 1] - shape.xEdges[i]];
        for (size_t i = 0; i + 1 < shape.yEdges.size(); i += 2)
            ++yStems[shape.yEdges[i + 1] - shape.yEdges[i]];
    };

    // Simple glyphs by glyph index (the first character drawn with each), and the compounds.
    std::map<FT_UInt, uint16_t> simpleCodes;
    // Compounds wait here because a component may be the glyph of a character with a higher code,
    // not yet seen.
    std::vector<std::pair<CharDesc, std::vector<Reference>>> compounds;
    // The counter is wider than the codes: a 16-bit one would wrap after 0xFFFF and never pass a
    // lastCode of that value.
    for (uint32_t code = firstCode; code <= lastCode; ++code) {
        FT_UInt index = FT_Get_Char_Index(face, code);
        FT_Fixed advance;
        if (!index || FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance))
            continue;
        CharDesc c;
        c.code = uint16_t(code);
        c.advance = int16_t(advance);
        if (auto references = Components(face, index)) {
            compounds.push_back({ c, *references });
            continue;
        }
        Shape shape;
        if (!LoadShape(face, index, em, hints, shape))
            continue;
        countStems(shape);
        c.program = Program(shape);
        // emplace keeps the earlier code when two characters share a glyph; each of them still
        // gets its own copy of the program.
        simpleCodes.emplace(index, c.code);
        font.chars.push_back(std::move(c));
    }
    // Components name a simple character of the same glyph, or a part of their own.
    std::map<FT_UInt, uint16_t> partCodes;
    // Parts take codes from 0xFFFF downwards and must stay above lastCode, or they could clash
    // with a character. With lastCode 0xFFFF no part can be made, and the first one needed throws.
    uint32_t nextPart = 0xFFFF;
    for (auto& [c, references] : compounds) {
        for (Reference& r : references) {
            if (auto it = simpleCodes.find(r.glyph); it != simpleCodes.end()) {
                r.part.code = it->second;
            } else if (auto part = partCodes.find(r.glyph); part != partCodes.end()) {
                r.part.code = part->second;
            } else {
                Shape shape;
                if (nextPart <= lastCode || !LoadShape(face, r.glyph, em, hints, shape))
                    throw std::runtime_error(
                        "cannot place a component of character " + std::to_string(c.code));
                CharDesc p;
                p.code = uint16_t(nextPart--);
                p.program = Program(shape);
                // Remembered by glyph, so an accent shared by many letters is stored as one part.
                partCodes.emplace(r.glyph, p.code);
                r.part.code = p.code;
                font.parts.push_back(std::move(p));
            }
            c.components.push_back(r.part);
        }
        font.chars.push_back(c);
    }

    // Compounds were appended after the simple characters, so code order has to be restored.
    std::sort(font.chars.begin(), font.chars.end(),
        [](const CharDesc& a, const CharDesc& b) { return a.code < b.code; });
    if (hints)
        font.blues = BlueValues(face);
    font.blueScale = 40;
    // Widths measured along x belong to vertical stems, those along y to horizontal ones. Without
    // hints both are 0.
    font.verticalStem = MostCommon(xStems);
    font.horizontalStem = MostCommon(yStems);
    // A font whose characters all advance alike keeps one standard advance.
    bool same = !font.chars.empty();
    // A negative advance rules this out, as the standard advance is unsigned. Parts are not
    // compared.
    for (const CharDesc& c : font.chars)
        same &= c.advance == font.chars[0].advance && c.advance >= 0;
    if (same) {
        font.proportional = false;
        font.standardAdvance = uint16_t(font.chars[0].advance);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return font;
}

} // namespace pfrbuild
