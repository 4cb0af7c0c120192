/*
 * Serializes the writer's state into big-endian sfnt tables, and predicts the lengths of the two
 * whose size varies with segments or names. The tables come back unpadded, and the writer puts
 * their lengths into the font directory before building them, so the field lists and the length
 * formulas must change together. The code list ends in a 0xFFFF sentinel at index glyphCount,
 * which the segment code relies on. Scaling goes through ScaleToEm, which reads the shared writer,
 * so the state passed in must be that same writer.
 */
#include "fonts/TrueTypeTables.h"

#include <algorithm>

namespace fontengine {

namespace {

    const char NoticeText[] = "Made from an embedded PFR font";
    const char StyleText[] = "Regular";
    const char VersionText[] = "Version 1.00";
    const char VendorTag[4] = { 'T', 'O', 'V', 'K' };
    constexpr uint16_t NameCount = 7;
    // A 6-byte header and seven 12-byte records put the strings at offset 90.
    constexpr uint16_t NameStringOffset = 6 + 12 * NameCount;
    constexpr uint16_t WindowsLanguage = 0x0409;

    uint16_t MetricsWord(const WriterState& w, size_t at)
    {
        return uint16_t(w.textMetrics[at] << 8 | w.textMetrics[at + 1]);
    }

    uint16_t WindowsEncoding(const WriterState& w)
    {
        return w.IsSymbolFont() ? 0 : 1;
    }

    // A font without glyphs reports 0xFFFF as both its first and last code.
    uint16_t FirstCode(const WriterState& w)
    {
        return w.glyphCount ? w.codes[0] : 0xFFFF;
    }
    uint16_t LastCode(const WriterState& w)
    {
        return w.glyphCount ? w.codes[w.glyphCount - 1] : 0xFFFF;
    }

    // A run of codes; the glyph index is the code plus delta, modulo 65536.
    struct Segment {
        uint16_t start, end, delta;
    };

    std::vector<Segment> Segments(const WriterState& w)
    {
        std::vector<Segment> out;
        // F020 + 0FE0 wraps to 0, so this code maps to glyph 0.
        if (HasSymbolSegment(w))
            out.push_back({ 0xF020, 0xF020, 0x0FE0 });
        uint16_t n = w.glyphCount;
        size_t runStart = 0;
        // The loop runs to the sentinel, which closes the last run. Codes 41, 42 and 50 (hex) give
        // 41-42 with delta FFBF, 50-50 with delta FFB2, then FFFF-FFFF with delta 1. The 32-bit
        // comparison keeps FFFF + 1 from wrapping to 0.
        for (size_t i = 1; i <= n; ++i)
            if (uint32_t(w.codes[i]) != uint32_t(w.codes[i - 1]) + 1) {
                out.push_back({ w.codes[runStart], w.codes[i - 1], uint16_t(runStart - w.codes[runStart]) });
                runStart = i;
            }
        // If the codes end at 0xFFFE, the sentinel continues their run and this segment starts at
        // the run's first code. Otherwise it holds 0xFFFF alone, and delta 1 sends it to glyph 0.
        out.push_back(
            { w.codes[runStart], 0xFFFF, uint16_t(runStart == n ? 1 : runStart - w.codes[runStart]) });
        return out;
    }

    void PutText(std::vector<uint8_t>& out, const std::string& text)
    {
        // The unsigned type keeps bytes above 7F from being sign-extended: E9 is written as 00E9.
        for (unsigned char c : text)
            PutU16(out, c);
    }

} // namespace

bool HasSymbolSegment(const WriterState& w)
{
    return w.IsSymbolFont() && w.glyphCount && w.codes[0] > 0xF020;
}

// Counts what Segments will produce, without building it. Both must break runs by the same test,
// or the directory's cmap length and the table's real size will differ.
uint16_t CountSegments(const WriterState& w)
{
    uint32_t count = 1;
    for (size_t i = 1; i <= w.glyphCount; ++i)
        if (uint32_t(w.codes[i]) != uint32_t(w.codes[i - 1]) + 1)
            ++count;
    return uint16_t(count + (HasSymbolSegment(w) ? 1 : 0));
}

uint32_t CmapLength(uint16_t segments)
{
    // 20 bytes of header and records, 16 fixed bytes of the format 4 subtable and 262 bytes of
    // format 0 make 298; three segments give 322.
    return 298 + 8 * uint32_t(segments);
}

uint32_t NameTableLength(const WriterState& w)
{
    // The family name is stored four times at two bytes a character, hence the 8. The three fixed
    // texts add 98 bytes, so an eight-character name gives 90 + 64 + 98 = 252.
    return NameStringOffset + 8 * uint32_t(w.familyName.size())
        + 2 * uint32_t(sizeof NoticeText - 1 + sizeof StyleText - 1 + sizeof VersionText - 1);
}

// The fields add up to the 78 bytes that the directory states for this table. Without text
// metrics, fixed defaults and the font's bounding box take their place.
std::vector<uint8_t> BuildOs2Table(const WriterState& w)
{
    std::vector<uint8_t> out;
    bool metrics = w.hasTextMetrics;
    PutU16(out, 0); // version
    PutU16(out, metrics ? MetricsWord(w, 20) : 2048); // xAvgCharWidth
    PutU16(out, metrics ? MetricsWord(w, 24) : 400); // usWeightClass
    PutU16(out, 5); // usWidthClass
    PutU16(out, 14); // fsType
    for (int i = 0; i < 10; ++i) // subscript, superscript and strikeout
        PutU16(out, 0);
    PutU16(out, 0); // sFamilyClass
    for (int i = 0; i < 10; ++i)
        out.push_back(metrics ? w.textMetrics[i] : 0); // panose
    for (int i = 0; i < 4; ++i)
        PutU32(out, 0); // Unicode ranges
    out.insert(out.end(), VendorTag, VendorTag + 4);
    // Bit 0 marks an italic font and bit 6 a regular one.
    PutU16(out, metrics && w.textMetrics[26] ? 1 : 64); // fsSelection
    uint16_t first = FirstCode(w);
    if (metrics && w.textMetrics[27] && first > 0xF020)
        first = 0xF020;
    PutU16(out, first);
    PutU16(out, LastCode(w));
    int16_t ascent = metrics ? ScaleToEm(MetricsWord(w, 10)) : ScaleToEm(w.info.yMax);
    // Descent is held as a positive distance below the baseline, so the box's yMin is negated;
    // sTypoDescender turns the sign back, while usWinDescent takes it as it is.
    int16_t descent = metrics ? ScaleToEm(MetricsWord(w, 12)) : int16_t(-ScaleToEm(w.info.yMin));
    PutU16(out, uint16_t(ascent)); // sTypoAscender
    PutU16(out, uint16_t(-descent)); // sTypoDescender, below the baseline
    PutU16(out, uint16_t(metrics ? ScaleToEm(MetricsWord(w, 18)) : 0)); // sTypoLineGap
    PutU16(out, uint16_t(ascent)); // usWinAscent
    PutU16(out, uint16_t(descent)); // usWinDescent
    return out;
}

std::vector<uint8_t> BuildCmapTable(const WriterState& w)
{
    std::vector<Segment> segments = Segments(w);
    uint16_t count = uint16_t(segments.size());
    std::vector<uint8_t> out;
    PutU16(out, 0);
    PutU16(out, 2);
    PutU16(out, 3);
    PutU16(out, WindowsEncoding(w));
    // The format 4 subtable follows the 20-byte header directly, and the format 0 subtable follows
    // the 16 + 8 * count bytes of format 4.
    PutU32(out, 20);
    PutU16(out, 1);
    PutU16(out, 0);
    PutU32(out, 36 + 8 * uint32_t(count));

    uint16_t power = 1, selector = 0;
    // Finds the largest power of two not above the segment count for the binary search fields.
    // Three segments give power 2 and selector 1, so the range is 4 and the shift 2.
    while (uint32_t(power) * 2 <= count)
        power = uint16_t(power * 2), ++selector;
    PutU16(out, 4);
    PutU16(out, uint16_t(16 + 8 * count));
    PutU16(out, 0);
    PutU16(out, uint16_t(2 * count));
    PutU16(out, uint16_t(2 * power));
    PutU16(out, selector);
    PutU16(out, uint16_t(2 * count - 2 * power));
    for (const Segment& s : segments)
        PutU16(out, s.end);
    PutU16(out, 0); // reservedPad
    for (const Segment& s : segments)
        PutU16(out, s.start);
    for (const Segment& s : segments)
        PutU16(out, s.delta);
    // A zero range offset makes readers compute the glyph from delta alone.
    for (size_t i = 0; i < segments.size(); ++i)
        PutU16(out, 0); // idRangeOffset

    PutU16(out, 0);
    PutU16(out, 262);
    PutU16(out, 0);
    // A single pass matches the low byte of each code in turn, so F041 fills entry 41. It moves on
    // only while low bytes rise; unmatched entries get glyph 0.
    size_t cursor = 0;
    for (unsigned v = 0; v < 256; ++v) {
        if (cursor < w.glyphCount && (w.codes[cursor] & 0xFF) == v)
            out.push_back(uint8_t(cursor++));
        else
            out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> BuildHeadTable(const WriterState& w)
{
    std::vector<uint8_t> out;
    PutU32(out, 0x00010000); // version
    PutU32(out, 0x00010000); // fontRevision
    PutU32(out, 0); // checkSumAdjustment
    PutU32(out, 0x5F0F3CF5);
    PutU16(out, 11); // flags
    PutU16(out, 2048); // unitsPerEm
    for (int i = 0; i < 4; ++i)
        PutU32(out, 0); // created, modified
    PutU16(out, uint16_t(ScaleToEm(w.info.xMin)));
    PutU16(out, uint16_t(ScaleToEm(w.info.yMin)));
    PutU16(out, uint16_t(ScaleToEm(w.info.xMax)));
    PutU16(out, uint16_t(ScaleToEm(w.info.yMax)));
    PutU16(out, 0); // macStyle
    PutU16(out, 12); // lowestRecPPEM
    PutU16(out, 1); // fontDirectionHint
    // Must agree with BuildLocaTable, which writes 32-bit byte offsets.
    PutU16(out, 1); // indexToLocFormat: long offsets
    PutU16(out, 0); // glyphDataFormat
    return out;
}

std::vector<uint8_t> BuildHheaTable(const WriterState& w)
{
    std::vector<uint8_t> out;
    PutU32(out, 0x00010000);
    PutU16(out, uint16_t(ScaleToEm(w.info.yMax)));
    PutU16(out, uint16_t(ScaleToEm(w.info.yMin)));
    PutU16(out, 0); // lineGap
    // The maximum starts out negative in WriteAll, so a font without glyphs would otherwise store
    // a huge unsigned advance.
    PutU16(out, uint16_t(std::max(w.largestAdvance, int32_t(0))));
    PutU16(out, 0); // minLeftSideBearing
    PutU16(out, 0); // minRightSideBearing
    PutU16(out, uint16_t(ScaleToEm(int32_t(w.info.xMax) - w.info.xMin)));
    PutU16(out, 1); // caretSlopeRise
    PutU16(out, 0); // caretSlopeRun
    for (int i = 0; i < 6; ++i)
        PutU16(out, 0); // caretOffset, reserved, metricDataFormat
    // Every glyph has its own advance, so hmtx needs a full pair for each and has no shortened
    // tail.
    PutU16(out, w.glyphCount);
    return out;
}

std::vector<uint8_t> BuildHmtxTable(const WriterState& w)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < w.glyphCount; ++i) {
        PutU16(out, w.metrics[i].advance);
        PutU16(out, uint16_t(w.metrics[i].leftSideBearing));
    }
    return out;
}

std::vector<uint8_t> BuildLocaTable(const WriterState& w)
{
    std::vector<uint8_t> out;
    // One entry more than there are glyphs: a glyph's length is the difference between
    // neighbouring offsets, and the last entry closes the last glyph.
    for (size_t i = 0; i <= w.glyphCount; ++i)
        PutU32(out, w.glyphOffsets[i]);
    return out;
}

std::vector<uint8_t> BuildMaxpTable(const WriterState& w)
{
    std::vector<uint8_t> out;
    PutU32(out, 0x00010000);
    PutU16(out, w.glyphCount);
    PutU16(out, w.largestPoints);
    PutU16(out, w.largestContours);
    PutU16(out, 0); // maxCompositePoints
    PutU16(out, 0); // maxCompositeContours
    PutU16(out, 2); // maxZones
    PutU16(out, 16); // maxTwilightPoints
    PutU16(out, 64); // maxStorage
    // Functions 0 to 2 of the font program; raise this when adding one.
    PutU16(out, 3); // maxFunctionDefs
    PutU16(out, 0); // maxInstructionDefs
    PutU16(out, w.largestPushSection); // maxStackElements
    PutU16(out, w.largestInstructions); // maxSizeOfInstructions
    PutU16(out, 0); // maxComponentElements
    PutU16(out, 0); // maxComponentDepth
    return out;
}

std::vector<uint8_t> BuildNameTable(const WriterState& w)
{
    // The array index is the name ID, so the order gives notice, family, style, unique name, full
    // name, version and PostScript name.
    const std::string strings[NameCount]
        = { NoticeText, w.familyName, StyleText, w.familyName, w.familyName, VersionText, w.familyName };
    std::vector<uint8_t> out;
    PutU16(out, 0);
    PutU16(out, NameCount);
    PutU16(out, NameStringOffset);
    // Offsets count from the start of the string area, so the strings must be written in the same
    // order as their records.
    uint32_t offset = 0;
    for (uint16_t id = 0; id < NameCount; ++id) {
        uint32_t length = 2 * uint32_t(strings[id].size());
        PutU16(out, 3);
        PutU16(out, WindowsEncoding(w));
        PutU16(out, WindowsLanguage);
        PutU16(out, id);
        PutU16(out, uint16_t(length));
        PutU16(out, uint16_t(offset));
        offset += length;
    }
    for (const std::string& s : strings)
        PutText(out, s);
    return out;
}

std::vector<uint8_t> BuildPostTable(const WriterState& w)
{
    std::vector<uint8_t> out;
    PutU32(out, 0x00020000);
    PutU32(out, 0); // italicAngle
    PutU16(out, 0); // underlinePosition
    PutU16(out, 0); // underlineThickness
    for (int i = 0; i < 5; ++i)
        PutU32(out, 0); // isFixedPitch and the four memory fields
    PutU16(out, w.glyphCount);
    // Indexes below 258 refer to the standard glyph names, and later glyphs reuse index 0, so no
    // name strings need to follow.
    for (size_t i = 0; i < w.glyphCount; ++i)
        PutU16(out, i < 258 ? uint16_t(i) : 0);
    return out;
}

} // namespace fontengine
