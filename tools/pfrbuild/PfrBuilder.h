// Builds PFR font files from descriptions: physical fonts with their characters, logical fonts
// naming them, and glyph programs assembled from outlines. Used for test fonts, fuzz seeds and
// benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pfrbuild {

// Assembles the program of a simple glyph. Coordinates are outline units; a coordinate equal to a
// stem edge is written as that edge's index, so it takes the edge's fitted position.
class GlyphAssembler {
public:
    // Stem edges, in pairs (each pair one stem).
    void SetEdges(std::vector<int16_t> xEdges, std::vector<int16_t> yEdges);
    // Starts a contour: outer (move-to-outside) or inner.
    void Move(bool outer, int x, int y);
    // A line; a horizontal one to one of the first 16 x edges, or a vertical one to a y edge, takes
    // the short opcode of that edge.
    void Line(int x, int y);
    // A cubic segment; depth is the 0-7 subdivision depth added to the engine's depth base. A curve
    // that leaves along one axis and ends along the other, its middle point on an edge, takes the
    // short opcode of that shape when its steps fit a byte.
    void Curve(int x1, int y1, int x2, int y2, int x3, int y3, int depth = 3);
    // Lines to an edge: horizontal to x edge i, vertical to y edge i (indexes below 16).
    void LineToXEdge(int index);
    void LineToYEdge(int index);
    // Raw bytes appended to the instructions (for damaged or unusual programs).
    void Raw(std::vector<uint8_t> bytes);
    // The whole program, ended by the end opcode.
    std::vector<uint8_t> Finish() const;

    size_t XEdgeCount() const { return m_xEdges.size(); }
    size_t YEdgeCount() const { return m_yEdges.size(); }

private:
    // Appends the arguments of one point and returns its four format bits.
    unsigned Point(int x, int y);
    unsigned Axis(int value, int axis);
    // Index of an edge of the axis with that value (below 256), or -1.
    int EdgeIndex(int value, int axis) const;

    std::vector<int16_t> m_xEdges, m_yEdges;
    std::vector<uint8_t> m_code;
    int m_last[2] = { 0, 0 };
};

struct Component {
    uint16_t code; // the character or part whose program the component uses
    int16_t dx = 0, dy = 0;
    int16_t xScale = 4096, yScale = 4096; // 4.12
};

struct CharDesc {
    uint16_t code = 0;
    int16_t advance = 0;
    std::vector<uint8_t> program; // a simple glyph's program, or
    std::vector<Component> components; // the components of a compound glyph
};

// A hand-made bitmap of a character at one strike's size.
struct BitmapGlyphDesc {
    uint16_t code = 0;
    int x = 0, y = 0; // the image's lower left corner from the origin, pixels
    std::vector<std::string> rows; // top row first, '#' or 'X' ink, any other character background
    bool hasAdvance = false;
    int32_t advance = 0; // 1/256 pixel
    int imageFormat = 0; // 0 packed bits, 1 nibble runs, 2 byte runs
    int positionFormat = -1; // 0-3, or -1 for the smallest that holds the position
};

// Bitmaps of one size; characters without one are drawn from their outlines at that size.
struct StrikeDesc {
    uint16_t xPpem = 0, yPpem = 0;
    std::vector<BitmapGlyphDesc> glyphs; // any order; written sorted by code
};

struct PhysicalFontDesc {
    std::string name; // empty: no name item
    uint16_t outlineResolution = 1000;
    uint16_t metricsResolution = 1000;
    int16_t box[4] = { 0, 0, 1000, 1000 };
    bool vertical = false;
    bool proportional = true; // advances in the character records
    uint16_t standardAdvance = 0; // when not proportional
    std::vector<uint8_t> aux; // auxiliary data, written as it is
    std::vector<int16_t> blues;
    uint8_t blueFuzz = 1, blueScale = 0;
    uint16_t verticalStem = 0, horizontalStem = 0;
    std::vector<CharDesc> chars; // any order; written sorted by code
    // Simple glyphs only components use: their programs are written, but no character record;
    // their codes (distinct from the characters') only name them for components.
    std::vector<CharDesc> parts;
    std::vector<StrikeDesc> strikes; // any order; written sorted by size
};

struct LogicalFontDesc {
    int physical = 0; // index into the physical fonts
    int32_t matrix[4] = { 256, 0, 0, 256 }; // 1/256 units
    int styleKind = 0; // 0 filled, 1 stroked, 2 emboldened
    int thickness = 0;
    int lineJoin = 0;
    uint32_t miterLimit = 0x40000; // 16.16, stroked with join 0
};

struct PfrDesc {
    uint16_t version = 3;
    uint8_t colourFlags = 0; // bit 0: bitmap bits set for ink; bit 1: bitmap rows stored top first
    std::vector<PhysicalFontDesc> physicals;
    std::vector<LogicalFontDesc> logicals;
};

// The bitmap glyph record of a bitmap (format byte, position, size, advance, image).
std::vector<uint8_t> BitmapGlyphRecord(const BitmapGlyphDesc& glyph, uint8_t colourFlags);

// Writes the whole file: header, logical font directory, logical and physical font sections (each
// physical font record followed by its bitmap character tables), glyph programs with the bitmap
// glyph records behind them, and the 8-byte trailer. Physical font i gets reference number i.
std::vector<uint8_t> BuildPfr(const PfrDesc& desc);

// Length of the header the builder writes, and offsets of the fields a test may want to damage.
constexpr size_t HeaderSize = 58;
constexpr size_t HeaderSizeField = 8;
constexpr size_t GlyphSectionSizeField = 32;

} // namespace pfrbuild
