/*
 * Builds the glyph records and the font-wide tables in memory before writing, because a block's
 * length stands in the command ahead of its data. WritePrinterForm drives the work: FontHeader and
 * TrueTypeData assemble the bytes, WritePclCommand announces a block and WriteSum closes it. The
 * order of the writes matters to the checksum, since w.byteSum is cleared where the summed part of
 * a block starts and read at its end. The first nonzero result stops the writing and is returned.
 */
#include "fonts/PclSoftFont.h"

#include "fonts/GlyphRecords.h"
#include "fonts/TrueTypeTables.h"

#include <cstdio>
#include <cstring>

namespace fontengine {

namespace {

    // The array is 17 bytes long with its terminator; FontHeader copies the first 16.
    const char FontName[] = "PFR SOFT FONT   "; // 16 characters
    const uint8_t Panose[10] = { 2, 0, 5, 0, 0, 0, 0, 0, 0, 0 };
    constexpr uint16_t HeaderSize = 72;

    int CountedWrite(const std::vector<uint8_t>& bytes)
    {
        return WriteBytes(bytes.data(), bytes.size());
    }

    // The fields are positional and add up to the 72 bytes announced in the first one. The first
    // 64 end with the font name, and WritePrinterForm splits the header there.
    std::vector<uint8_t> FontHeader(const WriterState& w)
    {
        const FontInfo& i = w.info;
        uint16_t font = w.referenceNumber;
        uint16_t cellHeight = uint16_t(ScaleToEm(i.yMax - i.yMin));
        std::vector<uint8_t> h;
        PutU16(h, HeaderSize);
        h.insert(h.end(), { 15, 2, 0, 0 }); // format, font type, style high, reserved
        PutU16(h, 0); // baseline position
        PutU16(h, uint16_t(ScaleToEm(i.xMax - i.xMin))); // cell width
        PutU16(h, cellHeight);
        h.insert(h.end(), { 0, 1 }); // orientation, spacing
        PutU16(h, 24); // symbol set
        PutU16(h, 500); // pitch
        PutU16(h, cellHeight); // height
        PutU16(h, uint16_t(i.yMax / 2)); // x-height
        h.insert(h.end(), { 0, 0, 0 }); // width type, style low, stroke weight
        // Low byte first, then the high byte raised by 32: reference number 300 gives 44 and 33.
        h.push_back(uint8_t(font & 0xFF));
        h.push_back(uint8_t((font >> 8) + 32));
        h.insert(h.end(), { 0, 2, 0, 0, 0 }); // serif style, quality, placement, underline
        PutU16(h, cellHeight); // text height
        PutU16(h, 500); // text width
        PutU16(h, 32); // first code
        PutU16(h, 255); // last code
        h.insert(h.end(), { 0, 0 }); // pitch and height extended
        PutU16(h, 0); // cap height
        h.insert(h.end(), { 0x42, 0x00 });
        PutU16(h, uint16_t(font + 1000));
        h.insert(h.end(), FontName, FontName + 16);
        PutU16(h, 2048); // scale factor
        PutU16(h, 0);
        PutU16(h, 0);
        h.insert(h.end(), { 1, 0 }); // scaling technology, variety
        return h;
    }

    struct Table {
        const char* tag;
        std::vector<uint8_t> bytes;
    };

    // The font-wide tables with their own directory, as the GT segment carries them.
    std::vector<uint8_t> TrueTypeData(const WriterState& w)
    {
        // The tags stand in ascending order, as a TrueType directory requires. gdir is empty and
        // gets offset 0 and length 0.
        std::vector<Table> tables
            = { { "cvt ", w.controlValues }, { "fpgm", w.fontProgram.bytes }, { "gdir", {} },
                  { "head", BuildHeadTable(w) }, { "hhea", BuildHheaTable(w) }, { "hmtx", BuildHmtxTable(w) },
                  { "maxp", BuildMaxpTable(w) }, { "prep", w.controlValueProgram.bytes } };
        uint16_t count = uint16_t(tables.size());
        std::vector<uint8_t> out;
        PutU32(out, 0x00010000);
        PutU16(out, count);
        // Eight entries of 16 bytes give 128, 2 to the power 3 is 8, and 8 * 16 - 128 leaves 0.
        // Another table count needs the 128 and the 3 worked out anew.
        PutU16(out, 128); // searchRange for eight tables
        PutU16(out, 3); // entrySelector
        PutU16(out, count * 16 - 128); // rangeShift
        // The first table starts at 12 + 16 * 8 = 140. A table of 5 bytes is listed with length 5
        // but moves the next offset by 8, matching the zero padding added below.
        uint32_t offset = 12 + 16u * count;
        for (const Table& t : tables) {
            out.insert(out.end(), t.tag, t.tag + 4);
            PutU32(out, 0);
            PutU32(out, t.bytes.empty() ? 0 : offset);
            PutU32(out, uint32_t(t.bytes.size()));
            offset += (uint32_t(t.bytes.size()) + 3) & ~3u;
        }
        for (const Table& t : tables) {
            out.insert(out.end(), t.bytes.begin(), t.bytes.end());
            out.resize((out.size() + 3) & ~size_t(3), 0);
        }
        return out;
    }

    int WriteSum(WriterState& w)
    {
        // Brings the low byte of the total to zero: a sum ending in 0x34 is answered with 0xCC.
        uint8_t sum = uint8_t(0 - w.byteSum);
        return WriteBytes(&sum, 1);
    }

} // namespace

int WritePclCommand(const char* format, long value)
{
    char text[32];
    // snprintf returns the full length even when it cuts the text, so a command must stay below 32
    // characters.
    int length = std::snprintf(text, sizeof text, format, value);
    return WriteBytes(text, size_t(length));
}

int WritePrinterForm(WriterState& w)
{
    // Every record with its instructions first: maxp in the header counts them.
    std::vector<std::vector<uint8_t>> records(w.glyphCount);
    w.glyphIndex = 0;
    w.glyphDataTotal = 0;
    // There is no increment here; the loop ends because BuildGlyphRecord moves w.glyphIndex on.
    while (w.glyphIndex < w.glyphCount) {
        int result = BuildGlyphRecord(records[w.glyphIndex]);
        if (result)
            return result;
    }
    std::vector<uint8_t> data = TrueTypeData(w);
    std::vector<uint8_t> header = FontHeader(w);
    if (data.size() > 0xFFFF) // more than a segment holds
        return TTWRITE_ERR_WRITE;

    // The 96 bytes around the tables are the header (72), the PA segment (14), the GT tag and size
    // (4), the end bytes (5) and the checksum (1).
    int result = WritePclCommand("\x1B)s%ldW", long(data.size() + 96));
    if (!result)
        result = WriteBytes(header.data(), 64);
    // The first 64 header bytes stay out of the checksum, so the sum is cleared after them.
    w.byteSum = 0;
    std::vector<uint8_t> rest(header.begin() + 64, header.end());
    rest.insert(rest.end(), { 'P', 'A', 0, 10 });
    rest.insert(rest.end(), Panose, Panose + 10);
    rest.insert(rest.end(), { 'G', 'T' });
    PutU16(rest, uint16_t(data.size()));
    if (!result)
        result = CountedWrite(rest);
    if (!result)
        result = CountedWrite(data);
    static const uint8_t end[5] = { 0xFF, 0xFF, 0, 0, 0 }; // null segment, reserved byte
    if (!result)
        result = WriteBytes(end, sizeof end);
    if (!result)
        result = WriteSum(w);

    for (uint16_t g = 0; !result && g < w.glyphCount; ++g) {
        const std::vector<uint8_t>& record = records[g];
        if (record.empty())
            continue;
        if (record.size() + 4 > 0xFFFF)
            return TTWRITE_ERR_WRITE;
        // The size counts itself and the glyph number. A record of 100 bytes gives 104, and the
        // command announces 110: 4 for the class header, 104, the reserved byte and the checksum.
        uint16_t size = uint16_t(record.size() + 4);
        result = WritePclCommand("\x1B*c%ldE", long(w.codes[g]));
        if (!result)
            result = WritePclCommand("\x1B(s%ldW", long(size) + 6);
        static const uint8_t classHeader[4] = { 15, 0, 2, 15 };
        if (!result)
            result = WriteBytes(classHeader, sizeof classHeader);
        w.byteSum = 0;
        std::vector<uint8_t> head;
        PutU16(head, size);
        PutU16(head, g);
        if (!result)
            result = CountedWrite(head);
        if (!result)
            result = CountedWrite(record);
        static const uint8_t reserved = 0;
        if (!result)
            result = WriteBytes(&reserved, 1);
        if (!result)
            result = WriteSum(w);
    }
    return result;
}

} // namespace fontengine
