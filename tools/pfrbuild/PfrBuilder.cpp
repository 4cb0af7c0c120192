/*
 * Builds a complete PFR font file in memory, and the glyph programs that go into it.
 * GlyphAssembler turns drawing calls into program bytes: it is given its edges first, encodes each
 * point against them and the last point, and Finish puts the edge tables in front. BuildPfr places
 * the programs and bitmap records in one glyph block, then writes the font records that point into
 * it. The header holds sizes and offsets of every section, so all sections are laid out before the
 * first output byte is written.
 */
#include "tools/pfrbuild/PfrBuilder.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace pfrbuild {

namespace {

    // Big-endian; bits above the given byte count are dropped, which stores negative values in
    // two's complement.
    void Put(std::vector<uint8_t>& out, uint32_t value, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
            out.push_back(uint8_t(value >> (8 * i)));
    }

} // namespace

// Call this before drawing. The drawing methods store indexes into these lists at once, so edges
// changed later would alter points already encoded.
void GlyphAssembler::SetEdges(std::vector<int16_t> xEdges, std::vector<int16_t> yEdges)
{
    m_xEdges = std::move(xEdges);
    m_yEdges = std::move(yEdges);
}

// Appends one coordinate in its shortest form and returns the two-bit format. An unchanged value
// takes no byte, an edge its index, a near value a signed difference, and others two bytes. From
// 100 to 90, with no edge at 90, gives format 2 and byte F6. It moves m_last, so call it once per
// coordinate, in drawing order.
unsigned GlyphAssembler::Axis(int value, int axis)
{
    const std::vector<int16_t>& edges = axis ? m_yEdges : m_xEdges;
    unsigned format;
    if (value == m_last[axis]) {
        format = 3;
    } else if (auto it = std::find(edges.begin(), edges.end(), value);
               it != edges.end() && it - edges.begin() < 256) {
        format = 0;
        m_code.push_back(uint8_t(it - edges.begin()));
    } else if (value - m_last[axis] >= -128 && value - m_last[axis] <= 127) {
        format = 2;
        m_code.push_back(uint8_t(int8_t(value - m_last[axis])));
    } else {
        format = 1;
        Put(m_code, uint16_t(int16_t(value)), 2);
    }
    m_last[axis] = value;
    return format;
}

// Two statements, because each call appends bytes and x has to come before y. An unchanged x with
// a y difference returns 3 | 2 << 2 = 0x0B.
unsigned GlyphAssembler::Point(int x, int y)
{
    unsigned fx = Axis(x, 0);
    unsigned fy = Axis(y, 1);
    return fx | fy << 2;
}

void GlyphAssembler::Move(bool outer, int x, int y)
{
    // The opcode needs formats that are known only after the arguments are appended, so its place
    // is held by a zero. An index is kept because appending can move the vector's storage.
    size_t at = m_code.size();
    m_code.push_back(0);
    m_code[at] = uint8_t((outer ? 0x50 : 0x40) | Point(x, y));
}

// Returns -1 also for edges past the first 256, whose index does not fit the one byte it is stored
// in.
int GlyphAssembler::EdgeIndex(int value, int axis) const
{
    const std::vector<int16_t>& edges = axis ? m_yEdges : m_xEdges;
    auto it = std::find(edges.begin(), edges.end(), value);
    return it != edges.end() && it - edges.begin() < 256 ? int(it - edges.begin()) : -1;
}

void GlyphAssembler::Line(int x, int y)
{
    // Lines along one axis to one of the first 16 edges of the other take the short opcodes.
    int xEdge = EdgeIndex(x, 0), yEdge = EdgeIndex(y, 1);
    // The short opcode carries the edge index in its low four bits, so the whole line takes one
    // byte. A line to the current point fails both tests and becomes 0x1F, with both coordinates
    // unchanged.
    if (y == m_last[1] && x != m_last[0] && xEdge >= 0 && xEdge < 16)
        return LineToXEdge(xEdge);
    if (x == m_last[0] && y != m_last[1] && yEdge >= 0 && yEdge < 16)
        return LineToYEdge(yEdge);
    size_t at = m_code.size();
    m_code.push_back(0);
    m_code[at] = uint8_t(0x10 | Point(x, y));
}

namespace {

    bool SignedByte(int v)
    {
        return v >= -128 && v <= 127;
    }

} // namespace

// Tries two fixed five-byte forms first, then the general one. Every path leaves m_last at the end
// point, from which the next command measures. Only the low three bits of depth are kept.
void GlyphAssembler::Curve(int x1, int y1, int x2, int y2, int x3, int y3, int depth)
{
    const int x0 = m_last[0], y0 = m_last[1];
    const uint8_t d = uint8_t(depth & 7);
    // Leaving horizontally and ending vertically, point 2 on an x edge (fixed formats 0xB8E).
    if (y1 == y0 && SignedByte(x1 - x0) && EdgeIndex(x2, 0) >= 0 && SignedByte(y2 - y1) && x3 == x2
        && SignedByte(y3 - y2)) {
        // y1 and x3 are not stored, since they equal y0 and x2. From (0, 0) through (50, 0) and
        // (100, 40) to (100, 100), with edge 100 at index 1 and depth 2, the bytes are 62 32 01 28
        // 3C.
        m_code.insert(m_code.end(),
            { uint8_t(0x60 | d), uint8_t(x1 - x0), uint8_t(EdgeIndex(x2, 0)), uint8_t(y2 - y1),
                uint8_t(y3 - y2) });
        m_last[0] = x3, m_last[1] = y3;
        return;
    }
    // Leaving vertically and ending horizontally, point 2 on a y edge (fixed formats 0xE2B).
    if (x1 == x0 && SignedByte(y1 - y0) && SignedByte(x2 - x1) && EdgeIndex(y2, 1) >= 0 && y3 == y2
        && SignedByte(x3 - x2)) {
        // The mirrored form: x1 and y3 are implied, and the edge index stands for y2.
        m_code.insert(m_code.end(),
            { uint8_t(0x70 | d), uint8_t(y1 - y0), uint8_t(x2 - x1), uint8_t(EdgeIndex(y2, 1)),
                uint8_t(x3 - x2) });
        m_last[0] = x3, m_last[1] = y3;
        return;
    }
    // The opcode holds the first point's formats, the byte behind that point's arguments those of
    // points 2 and 3; each byte comes before the arguments it describes.
    size_t opcodeAt = m_code.size();
    m_code.push_back(0);
    // These arguments must be appended before the second format byte gets its place.
    unsigned f1 = Point(x1, y1);
    m_code[opcodeAt] = uint8_t(0x80 | unsigned(d) << 4 | f1);
    size_t formatsAt = m_code.size();
    m_code.push_back(0);
    unsigned f2 = Point(x2, y2);
    unsigned f3 = Point(x3, y3);
    // Point 2 has the low four bits, point 3 the high four.
    m_code[formatsAt] = uint8_t(f2 | f3 << 4);
}

// The index must be below 16, as the opcode keeps four bits of it. Only x changes; y stays where
// the last command left it.
void GlyphAssembler::LineToXEdge(int index)
{
    m_code.push_back(uint8_t(0x20 | (index & 15)));
    m_last[0] = m_xEdges.at(size_t(index));
}

// The same for y, with x unchanged.
void GlyphAssembler::LineToYEdge(int index)
{
    m_code.push_back(uint8_t(0x30 | (index & 15)));
    m_last[1] = m_yEdges.at(size_t(index));
}

// The bytes are not interpreted and m_last stays as it was, so the next difference is measured
// from the last point drawn by the other methods.
void GlyphAssembler::Raw(std::vector<uint8_t> bytes)
{
    m_code.insert(m_code.end(), bytes.begin(), bytes.end());
}

// Puts flags, edge counts and edges before the drawing code. The assembler itself is left
// unchanged.
std::vector<uint8_t> GlyphAssembler::Finish() const
{
    std::vector<uint8_t> out;
    size_t xCount = m_xEdges.size(), yCount = m_yEdges.size();
    uint8_t flags = 0;
    // Both counts share one byte when each is below 16: two x edges and three y edges give 04 32.
    // A glyph without edges falls to the other branch and gets a single zero byte.
    if (xCount < 16 && yCount < 16 && (xCount || yCount)) {
        flags = 4;
        out.push_back(flags);
        out.push_back(uint8_t(xCount | yCount << 4));
    } else {
        flags = uint8_t((xCount ? 1 : 0) | (yCount ? 2 : 0));
        out.push_back(flags);
        if (xCount)
            out.push_back(uint8_t(xCount));
        if (yCount)
            out.push_back(uint8_t(yCount));
    }
    // Both lists form one sequence, so the first y edge is measured from the last x edge.
    std::vector<int16_t> all(m_xEdges);
    all.insert(all.end(), m_yEdges.begin(), m_yEdges.end());
    int previous = 0;
    // Each group of up to eight edges starts with a mask whose set bits mark two-byte values.
    for (size_t group = 0; group < all.size(); group += 8) {
        size_t maskAt = out.size();
        out.push_back(0);
        uint8_t mask = 0;
        for (size_t k = group; k < std::min(all.size(), group + 8); ++k) {
            int delta = all[k] - previous;
            // x edges 50, 100 and y edges 0, 700 give differences 50, 50, -100, 600. The last two
            // do not fit a byte and are written whole, so the bytes are 0C 32 32 00 00 02 BC.
            if (delta >= 0 && delta <= 255) {
                out.push_back(uint8_t(delta));
            } else {
                mask |= uint8_t(1 << (k - group));
                Put(out, uint16_t(all[k]), 2);
            }
            previous = all[k];
        }
        out[maskAt] = mask;
    }
    out.insert(out.end(), m_code.begin(), m_code.end());
    // A zero opcode ends the program.
    out.push_back(0);
    return out;
}

namespace {

    // Where a character's program lies in the glyph block. desc points into the caller's PfrDesc,
    // which has to stay in place while this is used.
    struct PlacedChar {
        const CharDesc* desc;
        uint32_t size, offset;
        bool listed = true; // has a character record (parts have none)
    };

    uint8_t OffsetFormat(int16_t offset)
    {
        return offset == 0 ? 3 : offset >= -128 && offset <= 127 ? 2 : 1;
    }

    // Writes a compound glyph's program; component programs are those of other characters.
    std::vector<uint8_t> CompoundProgram(const CharDesc& c, const std::map<uint16_t, PlacedChar>& placed)
    {
        std::vector<uint8_t> out;
        // The count shares its byte with the compound mark 0x80 and has six bits.
        if (c.components.size() > 63)
            throw std::runtime_error("too many components");
        out.push_back(uint8_t(0x80 | c.components.size()));
        for (const Component& part : c.components) {
            auto it = placed.find(part.code);
            // Compounds cannot nest, and each component must be placed already, because its size
            // and offset are copied here.
            if (it == placed.end() || !it->second.desc->components.empty())
                throw std::runtime_error("component is not a simple glyph of the font");
            uint8_t flags = 0;
            // A scale of 4096 is left out of the record, for x and y separately.
            if (part.xScale != 4096)
                flags |= 0x10;
            if (part.yScale != 4096)
                flags |= 0x20;
            // Offsets are written whole (format 3 zero, 2 one signed byte, 1 two bytes), never as
            // format 0 (the previous component's), which readers take differently.
            flags |= OffsetFormat(part.dx);
            flags |= OffsetFormat(part.dy) << 2;
            if (it->second.size > 255)
                flags |= 0x40;
            if (it->second.offset > 0xFFFF)
                flags |= 0x80;
            // The fields follow in a fixed order: scales, offsets, size, place. An unscaled part
            // with dx 0, dy 20, 300 bytes long at 0x1234 gives 4B 14 01 2C 12 34.
            out.push_back(flags);
            if (flags & 0x10)
                Put(out, uint16_t(part.xScale), 2);
            if (flags & 0x20)
                Put(out, uint16_t(part.yScale), 2);
            for (int16_t offset : { part.dx, part.dy })
                if (OffsetFormat(offset) != 3)
                    Put(out, uint16_t(offset), OffsetFormat(offset) == 2 ? 1 : 2);
            Put(out, it->second.size, (flags & 0x40) ? 2 : 1);
            Put(out, it->second.offset, (flags & 0x80) ? 3 : 2);
        }
        return out;
    }

    // The bitmap character tables of a font's strikes (the table set) and its bitmap information
    // item; the bitmap glyph records go to the end of the glyph programs.
    struct StrikeTables {
        std::vector<uint8_t> tableSet, info;
        uint32_t largestTable = 0;
    };

    // Appends the bitmap records to glyphs, so offsets already given to outline programs stay
    // valid. A font without strikes returns empty tables, which BuildPfr takes to mean that no
    // bitmap item is needed.
    StrikeTables WriteStrikes(const PhysicalFontDesc& font, uint8_t colourFlags, std::vector<uint8_t>& glyphs,
        uint32_t& largestGlyph)
    {
        StrikeTables out;
        if (font.strikes.empty())
            return out;
        std::vector<const StrikeDesc*> strikes;
        for (const StrikeDesc& strike : font.strikes)
            strikes.push_back(&strike);
        // yPpem is in the high half, so strikes are ordered by it first and by xPpem among equals.
        auto key = [](const StrikeDesc* s) { return uint32_t(s->yPpem) << 16 | s->xPpem; };
        std::sort(strikes.begin(), strikes.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
        struct Strike {
            uint8_t flags;
            uint32_t tableOffset, tableSize, count;
        };
        std::vector<Strike> written;
        for (const StrikeDesc* strike : strikes) {
            // The map puts the table in code order, while the bitmap data stays in the
            // description's order.
            std::map<uint16_t, std::pair<uint32_t, uint32_t>> records; // code: size, offset
            for (const BitmapGlyphDesc& glyph : strike->glyphs) {
                std::vector<uint8_t> record = BitmapGlyphRecord(glyph, colourFlags);
                if (!records.insert({ glyph.code, { uint32_t(record.size()), uint32_t(glyphs.size()) } })
                         .second)
                    throw std::runtime_error("two bitmaps of one code in a strike");
                largestGlyph = std::max(largestGlyph, uint32_t(record.size()));
                glyphs.insert(glyphs.end(), record.begin(), record.end());
            }
            // Field widths hold for the whole table, so all records are looked at before the first
            // is written. One code of 300 makes every code in this strike two bytes wide.
            uint8_t flags = 0;
            for (const auto& [code, where] : records)
                flags |= uint8_t(
                    (code > 255 ? 1 : 0) | (where.first > 255 ? 2 : 0) | (where.second > 0xFFFF ? 4 : 0));
            // The table's offset counts from the start of this font's table set; the size is
            // filled in once the records are written.
            Strike s { flags, uint32_t(out.tableSet.size()), 0, uint32_t(records.size()) };
            for (const auto& [code, where] : records) {
                Put(out.tableSet, code, (flags & 1) ? 2 : 1);
                Put(out.tableSet, where.first, (flags & 2) ? 2 : 1);
                Put(out.tableSet, where.second, (flags & 4) ? 3 : 2);
            }
            s.tableSize = uint32_t(out.tableSet.size()) - s.tableOffset;
            out.largestTable = std::max(out.largestTable, s.tableSize);
            written.push_back(s);
        }
        // A second set of flags, for the widths in the information item; again one large value
        // widens the field for all strikes.
        uint8_t flags = 0;
        for (size_t i = 0; i < strikes.size(); ++i) {
            flags |= uint8_t((strikes[i]->xPpem > 255 ? 1 : 0) | (strikes[i]->yPpem > 255 ? 2 : 0));
            flags |= uint8_t((written[i].tableSize > 0xFFFF ? 4 : 0)
                | (written[i].tableOffset > 0xFFFF ? 8 : 0) | (written[i].count > 255 ? 0x10 : 0));
        }
        Put(out.info, uint32_t(out.tableSet.size()), 3);
        out.info.push_back(flags);
        out.info.push_back(uint8_t(strikes.size()));
        for (size_t i = 0; i < strikes.size(); ++i) {
            Put(out.info, strikes[i]->xPpem, (flags & 1) ? 2 : 1);
            Put(out.info, strikes[i]->yPpem, (flags & 2) ? 2 : 1);
            out.info.push_back(written[i].flags);
            Put(out.info, written[i].tableSize, (flags & 4) ? 3 : 2);
            Put(out.info, written[i].tableOffset, (flags & 8) ? 3 : 2);
            Put(out.info, written[i].count, (flags & 0x10) ? 2 : 1);
        }
        // BuildPfr stores the item's length in one byte.
        if (out.info.size() > 255)
            throw std::runtime_error("too many strikes");
        return out;
    }

    struct PhysicalOut {
        std::vector<uint8_t> record;
        uint8_t mostX = 0, mostY = 0;
    };

    // Reads back the counts that Finish wrote, for the maxima in the header. Bit 0x80 marks a
    // compound, which has no edges of its own: program bytes 04 32 give 2 for x and 3 for y.
    uint8_t EdgeCount(const std::vector<uint8_t>& program, int axis)
    {
        uint8_t flags = program.empty() ? 0 : program[0];
        if (flags & 0x80 || program.size() < 2)
            return 0;
        if (flags & 4)
            return axis ? program[1] >> 4 : program[1] & 15;
        size_t at = 1;
        uint8_t x = (flags & 1) ? program[at++] : 0;
        uint8_t y = (flags & 2) && at < program.size() ? program[at] : 0;
        return axis ? y : x;
    }

} // namespace

// Works from the inside out: glyph programs, physical font records with their strikes, logical
// font records, and last the header and the joined sections. A description that cannot be written
// throws, so no partial file is returned.
std::vector<uint8_t> BuildPfr(const PfrDesc& desc)
{
    // The header runs to the largest character count in every version; the fields a version does
    // not carry are 0.
    const uint32_t headerSize = HeaderSize;

    // Glyph programs: simple glyphs first (components refer to them), then compounds. FreeType takes
    // a font whose every program is at offset 0 for a font of bitmaps only, so the program of a
    // first font of one glyph comes after a byte no program uses.
    const bool lonelyGlyph
        = !desc.physicals.empty() && desc.physicals[0].parts.empty() && desc.physicals[0].chars.size() == 1;
    std::vector<uint8_t> glyphs(lonelyGlyph ? 1 : 0, 0);
    uint32_t largestGlyph = 0;
    // One map per physical font, sorted by code; the character records are later written in that
    // order.
    std::vector<std::map<uint16_t, PlacedChar>> placed(desc.physicals.size());
    uint8_t mostX = 0, mostY = 0, mostBlues = 0;
    for (size_t p = 0; p < desc.physicals.size(); ++p) {
        const PhysicalFontDesc& font = desc.physicals[p];
        mostBlues = std::max<uint8_t>(mostBlues, uint8_t(font.blues.size()));
        // Parts go first and stay unlisted: compounds can use them, but they get no character
        // record.
        std::vector<std::pair<const CharDesc*, bool>> simple; // the glyph, and whether it is listed
        for (const CharDesc& c : font.parts) {
            if (!c.components.empty())
                throw std::runtime_error("a part must be a simple glyph");
            simple.push_back({ &c, false });
        }
        for (const CharDesc& c : font.chars)
            if (c.components.empty())
                simple.push_back({ &c, true });
        for (const auto& [glyph, listed] : simple) {
            const CharDesc& c = *glyph;
            // Parts and characters share one set of codes, since a component is looked up by code
            // alone.
            if (placed[p].count(c.code))
                throw std::runtime_error("two glyphs of one code");
            // The offset is taken before the program is appended, when the block's size is where
            // the program will start.
            placed[p][c.code] = { &c, uint32_t(c.program.size()), uint32_t(glyphs.size()), listed };
            glyphs.insert(glyphs.end(), c.program.begin(), c.program.end());
            largestGlyph = std::max(largestGlyph, uint32_t(c.program.size()));
            mostX = std::max(mostX, EdgeCount(c.program, 0));
            mostY = std::max(mostY, EdgeCount(c.program, 1));
        }
        for (const CharDesc& c : font.chars) {
            if (c.components.empty())
                continue;
            std::vector<uint8_t> program = CompoundProgram(c, placed[p]);
            // On demand, the components are read behind the compound's own program.
            uint32_t total = uint32_t(program.size());
            // CompoundProgram has already thrown for a missing component, so this lookup adds no
            // entries. A 12-byte compound with parts of 100 and 40 bytes counts as 152.
            for (const Component& part : c.components)
                total += placed[p][part.code].size;
            largestGlyph = std::max(largestGlyph, total);
            if (placed[p].count(c.code))
                throw std::runtime_error("two glyphs of one code");
            placed[p][c.code] = { &c, uint32_t(program.size()), uint32_t(glyphs.size()) };
            glyphs.insert(glyphs.end(), program.begin(), program.end());
        }
    }

    // Physical font records, each followed by its bitmap character tables.
    std::vector<std::vector<uint8_t>> physicalRecords;
    std::vector<StrikeTables> strikeTables;
    for (size_t p = 0; p < desc.physicals.size(); ++p) {
        const PhysicalFontDesc& font = desc.physicals[p];
        strikeTables.push_back(WriteStrikes(font, desc.colourFlags, glyphs, largestGlyph));
        // This reference holds until the next push_back to strikeTables, so it is used within this
        // turn only.
        const StrikeTables& tables = strikeTables.back();
        std::vector<uint8_t> r;
        Put(r, uint32_t(p), 2);
        Put(r, font.outlineResolution, 2);
        Put(r, font.metricsResolution, 2);
        for (int16_t v : font.box)
            Put(r, uint16_t(v), 2);
        // Widths are common to all character records of the font. Only listed characters count, as
        // unlisted parts write no record.
        bool wideCodes = false, wideSizes = false, longOffsets = false;
        uint32_t listed = 0;
        for (const auto& [code, where] : placed[p]) {
            if (!where.listed)
                continue;
            ++listed;
            wideCodes |= code > 255;
            wideSizes |= where.size > 255;
            longOffsets |= where.offset > 0xFFFF;
        }
        uint8_t flags = uint8_t((font.vertical ? 1 : 0) | (wideCodes ? 2 : 0) | (font.proportional ? 4 : 0)
            | (wideSizes ? 0x10 : 0) | (longOffsets ? 0x20 : 0)
            | (font.name.empty() && tables.info.empty() ? 0 : 0x80));
        r.push_back(flags);
        // Without proportional spacing, this one advance replaces those in the character records.
        if (!font.proportional)
            Put(r, font.standardAdvance, 2);
        // The number of extra items, one or two; bit 0x80 of the flags says that this byte is
        // there.
        if (flags & 0x80)
            r.push_back(uint8_t((font.name.empty() ? 0 : 1) + (tables.info.empty() ? 0 : 1)));
        if (!tables.info.empty()) {
            r.push_back(uint8_t(tables.info.size()));
            r.push_back(1);
            r.insert(r.end(), tables.info.begin(), tables.info.end());
        }
        if (!font.name.empty()) {
            if (font.name.size() > 254)
                throw std::runtime_error("font name too long");
            // Length, type 2, then the name with its closing zero. The zero is counted, so 254
            // characters is the most a one-byte length allows.
            r.push_back(uint8_t(font.name.size() + 1));
            r.push_back(2);
            r.insert(r.end(), font.name.begin(), font.name.end());
            r.push_back(0);
        }
        Put(r, uint32_t(font.aux.size()), 3);
        r.insert(r.end(), font.aux.begin(), font.aux.end());
        r.push_back(uint8_t(font.blues.size()));
        for (int16_t v : font.blues)
            Put(r, uint16_t(v), 2);
        r.push_back(font.blueFuzz);
        r.push_back(font.blueScale);
        Put(r, font.verticalStem, 2);
        Put(r, font.horizontalStem, 2);
        // Must equal the number of records written below, which skip the same unlisted parts.
        Put(r, listed, 2);
        for (const auto& [code, where] : placed[p]) {
            if (!where.listed)
                continue;
            // Code 65, advance 600, size 40 and offset 0x0123 with narrow fields give 41 02 58 28
            // 01 23.
            Put(r, code, wideCodes ? 2 : 1);
            if (font.proportional)
                Put(r, uint16_t(where.desc->advance), 2);
            Put(r, where.size, wideSizes ? 2 : 1);
            Put(r, where.offset, longOffsets ? 3 : 2);
        }
        physicalRecords.push_back(std::move(r));
    }

    // Layout: header, directory, logical section, physical section, glyph programs, trailer.
    uint32_t directoryOffset = headerSize;
    // A two-byte count, then a two-byte size and a three-byte offset per logical font: three fonts
    // take 17 bytes.
    uint32_t directorySize = 2 + 5 * uint32_t(desc.logicals.size());
    uint32_t logicalOffset = directoryOffset + directorySize;
    std::vector<uint32_t> physicalOffsets;
    uint32_t physicalSize = 0, largestPhysical = 0;
    uint32_t largestTable = 0, largestTableSet = 0, largestWithTables = 0;
    for (size_t p = 0; p < physicalRecords.size(); ++p) {
        const auto& r = physicalRecords[p];
        uint32_t tableSet = uint32_t(strikeTables[p].tableSet.size());
        // Counted from the start of the physical section, whose own offset is not known until the
        // logical records are sized.
        physicalOffsets.push_back(physicalSize);
        physicalSize += uint32_t(r.size()) + tableSet;
        largestPhysical = std::max(largestPhysical, uint32_t(r.size()));
        largestTable = std::max(largestTable, strikeTables[p].largestTable);
        largestTableSet = std::max(largestTableSet, tableSet);
        largestWithTables = std::max(largestWithTables, uint32_t(r.size()) + tableSet);
    }
    // The records are begun here without the reference to their physical font, because its offset
    // depends on the length of all logical records together.
    std::vector<std::vector<uint8_t>> logicalRecords;
    uint32_t logicalSize = 0, largestLogical = 0;
    for (const LogicalFontDesc& l : desc.logicals) {
        std::vector<uint8_t> r;
        for (int32_t m : l.matrix)
            Put(r, uint32_t(m) & 0xFFFFFF, 3);
        // Thickness takes one byte from 0 to 255 and two otherwise; each style kind has its own
        // flag bit for that.
        bool wide = l.thickness > 255 || l.thickness < 0;
        uint8_t flags = uint8_t(l.lineJoin & 3);
        if (l.styleKind == 1)
            flags |= 4 | (wide ? 8 : 0);
        else if (l.styleKind == 2)
            flags |= 0x10 | (wide ? 0x20 : 0);
        r.push_back(flags);
        if (l.styleKind)
            Put(r, uint32_t(l.thickness), wide ? 2 : 1);
        if (l.styleKind == 1 && l.lineJoin == 0)
            Put(r, l.miterLimit, 3);
        logicalRecords.push_back(std::move(r));
    }
    // Past 64 KB, every logical font record carries a third byte of its physical record's size.
    const bool longPhysical = largestPhysical > 0xFFFF;
    // Counts the five or six bytes that the next loop adds to each record, so physicalOffset is
    // right before they exist.
    for (auto& r : logicalRecords)
        logicalSize += uint32_t(r.size()) + (longPhysical ? 6 : 5);
    uint32_t physicalOffset = logicalOffset + logicalSize;
    for (size_t i = 0; i < logicalRecords.size(); ++i) {
        int p = desc.logicals[i].physical;
        // at() throws for a physical font index outside the list, so the plain lookups below are
        // in range. A record of 0x12345 bytes is stored as 23 45, and its 01 comes after the
        // offset.
        Put(logicalRecords[i], uint32_t(physicalRecords.at(size_t(p)).size()), 2);
        Put(logicalRecords[i], physicalOffset + physicalOffsets[size_t(p)], 3);
        if (longPhysical)
            logicalRecords[i].push_back(uint8_t(physicalRecords[size_t(p)].size() >> 16));
        largestLogical = std::max(largestLogical, uint32_t(logicalRecords[i].size()));
    }
    uint32_t glyphOffset = physicalOffset + physicalSize;

    std::vector<uint8_t> out;
    out.insert(out.end(), { 'P', 'F', 'R', '0' });
    Put(out, desc.version, 2);
    out.insert(out.end(), { 0x0D, 0x0A });
    Put(out, headerSize, 2);
    Put(out, directorySize, 2);
    Put(out, directoryOffset, 2);
    Put(out, largestLogical, 2);
    Put(out, logicalSize, 3);
    Put(out, logicalOffset, 3);
    // Only the low 16 bits; the high byte has its own field further down.
    Put(out, largestPhysical & 0xFFFF, 2);
    Put(out, physicalSize, 3);
    Put(out, physicalOffset, 3);
    Put(out, largestGlyph, 2);
    Put(out, uint32_t(glyphs.size()), 3);
    Put(out, glyphOffset, 3);
    out.push_back(mostBlues);
    out.push_back(mostX);
    out.push_back(mostY);
    out.push_back(uint8_t(largestPhysical >> 16));
    out.push_back(desc.colourFlags);
    Put(out, desc.version >= 2 ? largestTable : 0, 3);
    Put(out, desc.version >= 2 ? largestTableSet : 0, 3);
    Put(out, desc.version >= 2 ? largestWithTables : 0, 3);
    Put(out, desc.version >= 3 ? uint32_t(desc.physicals.size()) : 0, 2);
    out.push_back(0); // most vertical stem snaps
    out.push_back(0); // most horizontal stem snaps
    uint32_t mostChars = 0;
    // Counts the listed characters, compounds included, but not the parts.
    for (const PhysicalFontDesc& font : desc.physicals)
        mostChars = std::max(mostChars, uint32_t(font.chars.size()));
    Put(out, mostChars, 2);
    // The section offsets were computed from headerSize, so a field added or widened above must
    // change HeaderSize too.
    if (out.size() != headerSize)
        throw std::logic_error("header size mismatch");
    Put(out, uint32_t(desc.logicals.size()), 2);
    // Directory offsets count from the start of the file, and the records follow in the same
    // order.
    uint32_t at = logicalOffset;
    for (const auto& r : logicalRecords) {
        Put(out, uint32_t(r.size()), 2);
        Put(out, at, 3);
        at += uint32_t(r.size());
    }
    for (const auto& r : logicalRecords)
        out.insert(out.end(), r.begin(), r.end());
    // Each table set directly follows its font record, as physicalOffsets assumed.
    for (size_t p = 0; p < physicalRecords.size(); ++p) {
        out.insert(out.end(), physicalRecords[p].begin(), physicalRecords[p].end());
        out.insert(out.end(), strikeTables[p].tableSet.begin(), strikeTables[p].tableSet.end());
    }
    out.insert(out.end(), glyphs.begin(), glyphs.end());
    out.insert(out.end(), 8, 0);
    // The trailer is eight zero bytes. A mismatch means that a section's written length differs
    // from the one its offsets were based on.
    if (out.size() != glyphOffset + glyphs.size() + 8)
        throw std::logic_error("layout mismatch");
    return out;
}

} // namespace pfrbuild
