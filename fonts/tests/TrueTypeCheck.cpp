/*
 * Runs the TrueType writer against a byte vector and turns outlines from the engine and from
 * FreeType into point lists that can be measured against each other. Both sources feed a Sampler,
 * which flattens curves into short lines; OutlineDistance then looks up each point in a grid of
 * the other outline's segments. The writer and engine callbacks find their state in file-level
 * variables, so writes and captures must not overlap. The remaining functions build auxiliary
 * records and read big-endian fields and the table directory from bytes.
 */
#include "fonts/tests/TrueTypeCheck.h"

#include "fonts/TrueTypeWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ft2build.h>
#include <unordered_map>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace enginetest {

namespace {

    std::vector<uint8_t> g_file;
    uint32_t g_position = 0;

    int MemoryWrite(const void* data, uint32_t count)
    {
        // The file grows when a write runs past its end; bytes already there are overwritten in
        // place.
        if (g_file.size() < g_position + count)
            g_file.resize(g_position + count);
        std::memcpy(g_file.data() + g_position, data, count);
        g_position = uint32_t(g_file.size());
        return 0;
    }
    int MemorySeek(uint32_t position)
    {
        // Seeking to the very end is allowed, but not beyond it, so no gap of unwritten bytes can
        // arise.
        if (position > g_file.size())
            return -1;
        g_position = position;
        return 0;
    }
    uint32_t MemoryTell()
    {
        return g_position;
    }

    constexpr int Samples = 16;

    struct Sampler {
        Contours contours;
        double x = 0, y = 0;
        void Move(double px, double py)
        {
            contours.emplace_back();
            contours.back().push_back({ px, py });
            x = px, y = py;
        }
        void Line(double px, double py)
        {
            // A line without a move before it starts a contour, since back() needs one to exist.
            if (contours.empty())
                contours.emplace_back();
            contours.back().push_back({ px, py });
            x = px, y = py;
        }
        void Conic(double cx, double cy, double px, double py)
        {
            // The start is copied because Line moves x and y with each sample; reading them in the
            // formula would bend the curve from a moving start.
            double x0 = x, y0 = y;
            for (int i = 1; i <= Samples; ++i) {
                double t = double(i) / Samples, u = 1 - t;
                // Halfway, at i = 8, the weights are 1/4, 1/2 and 1/4: ends at 0 and a control at
                // 100 give 50. The last step has t = 1 and lands exactly on the end point.
                Line(u * u * x0 + 2 * u * t * cx + t * t * px, u * u * y0 + 2 * u * t * cy + t * t * py);
            }
        }
        void Cubic(double c1x, double c1y, double c2x, double c2y, double px, double py)
        {
            double x0 = x, y0 = y;
            for (int i = 1; i <= Samples; ++i) {
                double t = double(i) / Samples, u = 1 - t;
                Line(u * u * u * x0 + 3 * u * u * t * c1x + 3 * u * t * t * c2x + t * t * t * px,
                    u * u * u * y0 + 3 * u * u * t * c1y + 3 * u * t * t * c2y + t * t * t * py);
            }
        }
    };

    // Set by EngineOutline for the length of one capture. The callbacks use it without a check and
    // ignore their own user argument.
    Sampler* g_sampler;
    void SampleMove(int16_t x, int16_t y, void*)
    {
        g_sampler->Move(x, y);
    }
    void SampleLine(int16_t x, int16_t y, void*)
    {
        g_sampler->Line(x, y);
    }
    void SampleCurve(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, void*)
    {
        g_sampler->Cubic(x1, y1, x2, y2, x3, y3);
    }
    // Closing adds no point; a contour holds what its moves, lines and curves gave it.
    void SampleClose(void*) { }
    void SampleStem(int16_t, int16_t, void*) { }

    double SegmentDistance(
        std::pair<double, double> p, std::pair<double, double> a, std::pair<double, double> b)
    {
        double dx = b.first - a.first, dy = b.second - a.second;
        double len = dx * dx + dy * dy;
        // Projects the point onto the segment and clamps to its ends. For a segment from 0,0 to
        // 10,0, the point 5,3 gives t = 0.5 and distance 3, while 14,3 gives t = 1.4, clamped to
        // 1, and distance 5. A segment of no length takes t = 0 and so measures to its start.
        double t = len > 0 ? ((p.first - a.first) * dx + (p.second - a.second) * dy) / len : 0;
        t = std::clamp(t, 0.0, 1.0);
        double ex = a.first + t * dx - p.first, ey = a.second + t * dy - p.second;
        return std::sqrt(ex * ex + ey * ey);
    }

    // The segments of an outline in square cells, so that a point's nearest segment within a cell's
    // width is found among the cells around it.
    class SegmentGrid {
    public:
        // Enters each segment in all cells its bounding box touches: one from 0,0 to 40,10 goes
        // into cells 0,0 and 1,0. The box may cover cells the segment misses, which costs time but
        // cannot hide a segment. A contour of a single point adds nothing.
        explicit SegmentGrid(const Contours& contours)
        {
            for (const Polyline& c : contours)
                for (size_t i = 0; i + 1 < c.size(); ++i) {
                    m_all.push_back({ c[i], c[i + 1] });
                    auto [x0, x1] = std::minmax(c[i].first, c[i + 1].first);
                    auto [y0, y1] = std::minmax(c[i].second, c[i + 1].second);
                    for (int64_t cx = Cell(x0); cx <= Cell(x1); ++cx)
                        for (int64_t cy = Cell(y0); cy <= Cell(y1); ++cy)
                            m_cells[Key(cx, cy)].push_back(m_all.size() - 1);
                }
        }

        double Distance(std::pair<double, double> p) const
        {
            double best = 1e18;
            for (int64_t cx = Cell(p.first) - 1; cx <= Cell(p.first) + 1; ++cx)
                for (int64_t cy = Cell(p.second) - 1; cy <= Cell(p.second) + 1; ++cy)
                    if (auto it = m_cells.find(Key(cx, cy)); it != m_cells.end())
                        for (size_t i : it->second)
                            best = std::min(best, SegmentDistance(p, m_all[i].first, m_all[i].second));
            // The nine cells reach at least one cell width from the point in each direction, so a
            // result up to 32 is the true minimum. A larger one, say 40, could be beaten by a
            // segment outside them, so all segments are then measured. With no segments the answer
            // stays 1e18.
            if (best <= Size)
                return best;
            for (const auto& [a, b] : m_all)
                best = std::min(best, SegmentDistance(p, a, b));
            return best;
        }

    private:
        static constexpr double Size = 32;
        // Rounds down rather than toward zero, so that -1 falls in cell -1 and not in cell 0 with
        // the small positive values.
        static int64_t Cell(double v) { return int64_t(std::floor(v / Size)); }
        // Two cells that share a key merely add candidates to a search; their real distances are
        // measured, so the result stays right.
        static int64_t Key(int64_t x, int64_t y) { return x * 1000003 + y; }

        std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>> m_all;
        std::unordered_map<int64_t, std::vector<size_t>> m_cells;
    };

    // Measures the points of one outline against the segments of the other, so the answer depends
    // on the direction. An empty first outline gives 0.
    double OneWay(const Contours& from, const Contours& to)
    {
        SegmentGrid grid(to);
        double worst = 0;
        for (const Polyline& c : from)
            for (auto p : c)
                worst = std::max(worst, grid.Distance(p));
        return worst;
    }

} // namespace

std::vector<uint8_t> AuxRecords(const std::string& family, bool metrics, uint8_t charset, uint16_t weight,
    uint8_t italic, uint8_t pitchAndFamily)
{
    std::string out;
    auto word = [&out](unsigned v) {
        out += char(v >> 8);
        out += char(v & 0xFF);
    };
    // The length counts its own two bytes, the type word, the name and the terminating zero:
    // "Ledger" gives 4 + 6 + 1 = 11.
    word(unsigned(4 + family.size() + 1));
    word(1);
    out += family;
    out += '\0';
    if (metrics) {
        word(4 + 32);
        word(2);
        std::string body(32, '\0');
        const char panose[10] = { 2, 11, 6, 4, 2, 2, 2, 2, 2, 4 };
        body.replace(0, 10, panose, 10);
        auto put = [&body](int at, unsigned v) {
            body[size_t(at)] = char(v >> 8);
            body[size_t(at) + 1] = char(v & 0xFF);
        };
        // Values go in high byte first, so 800 is stored as 3 and 32. Bytes not set here remain
        // zero.
        put(10, 800), put(12, 200), put(18, 90), put(20, 500), put(24, weight);
        body[26] = char(italic);
        body[27] = char(charset);
        body[28] = char(pitchAndFamily);
        out += body;
    }
    word(0);
    return std::vector<uint8_t>(out.begin(), out.end());
}

std::vector<uint8_t> WriteTrueType(FontEngineContext* context, const char* faceName, int* error)
{
    g_file.clear();
    g_position = 0;
    int32_t identity[4] = { 0x10000, 0, 0, 0x10000 };
    *error = TTWriteSetup(context, MemoryWrite, MemorySeek, MemoryTell, identity, 0);
    // The font is written only after a successful setup; otherwise the setup's own error is kept.
    // The release runs on both paths, and after a failure the returned bytes are whatever was
    // written until then.
    if (!*error) {
        TTWriteFont(context, faceName, nullptr);
        *error = TTWriteLastError();
    }
    TTWriteRelease();
    return g_file;
}

uint16_t U16(const std::vector<uint8_t>& file, size_t at)
{
    // Reads past the end give 0, so a short file shows up as a wrong value in a test instead of an
    // invalid access.
    return at + 2 <= file.size() ? uint16_t(file[at] << 8 | file[at + 1]) : 0;
}

uint32_t U32(const std::vector<uint8_t>& file, size_t at)
{
    return uint32_t(U16(file, at)) << 16 | U16(file, at + 2);
}

std::map<std::string, TableEntry> ReadDirectory(
    const std::vector<uint8_t>& file, std::vector<std::string>* order)
{
    std::map<std::string, TableEntry> out;
    uint16_t count = U16(file, 4);
    // Entries are 16 bytes from offset 12: entry 1 starts at 28, with its offset at 36 and length
    // at 40. The size test stops the loop when the stated count exceeds the bytes present.
    for (size_t i = 0; i < count && 12 + 16 * i + 16 <= file.size(); ++i) {
        size_t at = 12 + 16 * i;
        std::string tag(file.begin() + long(at), file.begin() + long(at) + 4);
        out[tag] = { U32(file, at + 8), U32(file, at + 12) };
        if (order)
            order->push_back(tag);
    }
    return out;
}

Contours EngineOutline(FontEngineContext* context, uint16_t code)
{
    Sampler sampler;
    g_sampler = &sampler;
    FontOutputSpec spec {};
    spec.mode = FONT_MODE_OUTLINE;
    // 2048 in 16.16 fixed point on both axes, which scales one em to 2048 units as in FreeType's
    // unscaled outline.
    spec.matrix[0] = spec.matrix[3] = 2048 << 16;
    spec.verticalStem = spec.horizontalStem = SampleStem;
    spec.moveTo = SampleMove;
    spec.lineTo = SampleLine;
    spec.curveTo = SampleCurve;
    spec.closePath = SampleClose;
    int32_t x = 0, y = 0;
    // Needs a font selected in the context. A refused spec skips the character, and a failure in
    // either call discards partial contours.
    if (FontEngineSetOutputSpec(context, &spec) || FontEngineMakeChar(context, code, &x, &y))
        sampler.contours.clear();
    g_sampler = nullptr;
    return sampler.contours;
}

Contours FreeTypeOutline(void* faceHandle, unsigned glyph)
{
    FT_Face face = static_cast<FT_Face>(faceHandle);
    Sampler sampler;
    // Loading replaces the contents of the face's glyph slot, so a caller's earlier scaled load is
    // gone afterwards.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
        return {};
    FT_Outline_Funcs funcs {};
    funcs.move_to = [](const FT_Vector* to, void* s) {
        static_cast<Sampler*>(s)->Move(double(to->x), double(to->y));
        return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* s) {
        static_cast<Sampler*>(s)->Line(double(to->x), double(to->y));
        return 0;
    };
    funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* s) {
        static_cast<Sampler*>(s)->Conic(double(c->x), double(c->y), double(to->x), double(to->y));
        return 0;
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* s) {
        static_cast<Sampler*>(s)->Cubic(
            double(c1->x), double(c1->y), double(c2->x), double(c2->y), double(to->x), double(to->y));
        return 0;
    };
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sampler))
        return {};
    // Decomposition ends each contour with a line back to its start.
    return sampler.contours;
}

double OutlineDistance(const Contours& a, const Contours& b)
{
    // Outlines with different contour counts get a distance beyond any tolerance instead of a
    // misleading small one.
    if (a.size() != b.size())
        return 1e18;
    // Both directions are needed: a part present in just one outline is far from the other, but
    // goes unnoticed when measured from the outline that lacks it.
    return std::max(OneWay(a, b), OneWay(b, a));
}

} // namespace enginetest
