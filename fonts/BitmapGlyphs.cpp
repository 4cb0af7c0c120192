/*
 * Picks the bitmap strike whose x and y sizes equal the size in force and draws characters from it
 * as horizontal spans of ink. SelectStrike leaves the strike's table pointer, record count, flags
 * and record size in the context; RenderBitmapGlyph relies on them, so selection has to come
 * first. Drawing finds the character's record by binary search, fetches the glyph data and parses
 * its header, after which the same reader stands at the image. A run decoder turns the image into
 * runs, which are cut into row spans, mirrored or clipped where needed, and sent between the
 * sink's open and close.
 */
#include "fonts/BitmapGlyphs.h"

#include "fonts/ByteReader.h"
#include "fonts/PfrReader.h"

#include <algorithm>

namespace fontengine {

namespace {

    // Background and ink runs of a bitmap image, from its packed bits or its run pairs. Each call
    // gives one background run and the ink run after it, from at most the remaining pixels.
    class RunDecoder {
    public:
        RunDecoder(ByteReader& reader, int format, bool inkBitSet)
            : m_reader(reader)
            , m_format(format)
            , m_inkBit(inkBitSet ? 1 : 0)
        {
        }

        // False when no ink follows.
        bool Next(uint64_t remaining, uint64_t* background, uint64_t* ink)
        {
            *background = *ink = 0;
            if (m_format == 0)
                Bits(remaining, background, ink);
            else
                Pairs(remaining, background, ink);
            return *ink > 0;
        }

    private:
        // One bit of the image; -1 past the end of the data.
        int Bit()
        {
            // Bits are given out from the highest down; m_bitsLeft counts those of m_byte still
            // unread.
            if (!m_bitsLeft) {
                if (!m_reader.Remaining())
                    return -1;
                m_byte = m_reader.U8();
                m_bitsLeft = 8;
            }
            --m_bitsLeft;
            return (m_byte >> m_bitsLeft) & 1;
        }

        void Bits(uint64_t remaining, uint64_t* background, uint64_t* ink)
        {
            int bit;
            // Running out of data here leaves ink at 0, which makes Next return false and ends the
            // drawing.
            while (*background < remaining && (bit = Bit()) >= 0) {
                if (bit == m_inkBit) {
                    *ink = 1;
                    break;
                }
                ++*background;
            }
            while (*ink && *background + *ink < remaining) {
                bit = Bit();
                if (bit != m_inkBit) {
                    // Bit() lowers m_bitsLeft but leaves m_byte alone, so adding one puts the bit
                    // back. At the end of the data (-1) no bit was taken, so there is none to
                    // return.
                    if (bit >= 0)
                        ++m_bitsLeft; // the background bit starts the next call
                    break;
                }
                ++*ink;
            }
        }

        // Pairs of counts (nibbles of a byte, or two bytes) are added up while no ink has come or
        // the next pair's background count is 0, so that runs longer than one pair can hold go on.
        void Pairs(uint64_t remaining, uint64_t* background, uint64_t* ink)
        {
            uint32_t pairBytes = m_format == 1 ? 1 : 2;
            // With nibble pairs, the bytes 0xF0 0x34 add up to 18 background and 4 ink in one
            // call, because the first pair has no ink. The bytes 0x3F 0x05 give 3 and 20, because
            // the second pair has no background.
            while (*background + *ink < remaining && m_reader.Remaining() >= pairBytes) {
                if (m_format == 1) {
                    uint8_t b = m_reader.U8();
                    *background += b >> 4;
                    *ink += b & 15;
                } else {
                    *background += m_reader.U8();
                    *ink += m_reader.U8();
                }
                if (!*ink)
                    continue;
                // The next pair is looked at through Here() without being consumed, so a pair that
                // opens a new background run is still there for the next call.
                if (m_reader.Remaining() < pairBytes
                    || (m_format == 1 ? *m_reader.Here() >> 4 : *m_reader.Here()))
                    break;
            }
        }

        ByteReader& m_reader;
        int m_format;
        int m_inkBit;
        uint8_t m_byte = 0;
        int m_bitsLeft = 0;
    };

    struct BitmapGlyph {
        int32_t x = 0, y = 0; // the image's lower left corner, pixels
        uint16_t width = 0, height = 0;
        bool hasAdvance = false;
        int32_t advance = 0; // 16.16
        int imageFormat = 0;
    };

    // Reads a position with 8 fraction bits, from two or three bytes, and rounds it to the nearest
    // pixel with halves going up: 0x0180 (1.5) gives 2 and -0x0180 gives -1.
    int32_t Position(ByteReader& r, int format)
    {
        if (format == 2)
            return (int32_t(r.S16()) + 128) >> 8;
        return (r.S24() + 128) >> 8;
    }

    bool ParseHeader(ByteReader& r, BitmapGlyph& g)
    {
        // From the lowest bits up, two bits each: the encodings of position, size and advance,
        // then the image format. The fields follow in that order and their lengths depend on these
        // codes, so the reads cannot be reordered.
        uint8_t format = r.U8();
        int position = format & 3, size = (format >> 2) & 3, advance = (format >> 4) & 3;
        g.imageFormat = format >> 6;
        if (position == 0) {
            uint8_t b = r.U8();
            // Each nibble is moved to the top of a signed byte and shifted back to extend its
            // sign: 0xE3 gives x = -2 and y = 3.
            g.x = int8_t(b & 0xF0) >> 4;
            g.y = int8_t(b << 4) >> 4;
        } else if (position == 1) {
            g.x = r.S8();
            g.y = r.S8();
        } else {
            g.x = Position(r, position);
            g.y = Position(r, position);
        }
        // Size code 0 reads nothing and leaves the image 0 by 0, which is valid for a character
        // without ink.
        if (size == 1) {
            uint8_t b = r.U8();
            g.width = b >> 4;
            g.height = b & 15;
        } else if (size == 2) {
            g.width = r.U8();
            g.height = r.U8();
        } else if (size == 3) {
            g.width = r.U16();
            g.height = r.U16();
        }
        g.hasAdvance = advance != 0;
        // The three encodings are whole pixels, 8.8 and 16.8; each is scaled to 16.16, so the
        // two-byte value 0x0180 becomes 0x18000, or 1.5 pixels.
        if (advance == 1)
            g.advance = int32_t(r.S8()) * 65536;
        else if (advance == 2)
            g.advance = int32_t(r.S16()) * 256;
        else if (advance == 3)
            g.advance = r.S24() * 256;
        // Image format 3 is not defined; the sink takes 16-bit sizes.
        return !r.Failed() && (g.imageFormat != 3 || !g.width || !g.height) && g.width <= 0x7FFF
            && g.height <= 0x7FFF;
    }

    // Binary search, so the records must be in ascending order of code. Returns the place just
    // after the code, where the glyph's size and offset follow, or null when the code is absent.
    const uint8_t* FindBitmapRecord(const FontEngineContext* context, uint16_t code)
    {
        const uint8_t* table = context->m_pStrikeTable;
        int codeBytes = (context->m_strikeFlags & 1) ? 2 : 1;
        int32_t low = 0, high = int32_t(context->m_strikeCount) - 1;
        while (low <= high) {
            int32_t mid = (low + high) / 2;
            const uint8_t* record = table + uint32_t(mid) * context->m_strikeRecordSize;
            uint32_t found = ReadBigEndian(record, codeBytes);
            if (found == code)
                return record + codeBytes;
            if (found < code)
                low = mid + 1;
            else
                high = mid - 1;
        }
        return nullptr;
    }

    // Spans of the image to the sink: rows counted from the image's top row, columns mirrored as
    // the axis modes ask, and to the clip rectangle when the spans go to the application.
    class SpanWriter {
    public:
        SpanWriter(FontEngineContext* context, const BitmapGlyph& g, int32_t originX, int32_t originY)
            : m_context(context)
            , m_g(g)
            , m_mirrorX(context->m_transform.xMode == 1)
            , m_mirrorY(context->m_transform.yMode == 1)
            , m_clip(context->m_pSink == &CallbackSink)
        {
            // Pen and origin are added in 64 bits and rounded to whole pixels. Device y grows
            // upwards here, so the top row lies height - 1 above the origin's row.
            m_deviceX = int32_t((int64_t(originX) + context->m_penX + 0x8000) >> 16);
            m_deviceTop = int32_t((int64_t(originY) + context->m_penY + 0x8000) >> 16) + g.height - 1;
        }

        // A span of stored row counter (0 the lowest row) from column first to end (exclusive).
        void Span(int32_t counter, int32_t first, int32_t end)
        {
            int32_t row = m_mirrorY ? counter : m_g.height - counter - 1;
            if (m_mirrorX) {
                // Mirroring swaps the ends of the half-open range: in an image 10 wide, columns 2
                // to 5 become 5 to 8.
                int32_t mirroredFirst = m_g.width - end;
                end = m_g.width - first;
                first = mirroredFirst;
            }
            if (m_clip) {
                const int16_t* clip = m_context->m_clip;
                int32_t y = m_deviceTop - row;
                if (y < clip[1] || y >= clip[3])
                    return;
                // The clip rectangle is in device pixels with exclusive upper limits, so its sides
                // are moved into image columns before the comparison.
                first = std::max(first, clip[0] - m_deviceX);
                end = std::min(end, clip[2] - m_deviceX);
                if (end <= first)
                    return;
            }
            m_context->m_pSink->span(m_context, int16_t(row), int16_t(first), int16_t(end));
        }

    private:
        FontEngineContext* m_context;
        const BitmapGlyph& m_g;
        bool m_mirrorX, m_mirrorY, m_clip;
        int32_t m_deviceX, m_deviceTop;
    };

    void DrawImage(FontEngineContext* context, ByteReader& r, const BitmapGlyph& g, SpanWriter& writer)
    {
        // Bit 0 tells which bit value is ink, bit 1 whether the first stored row is the top one.
        uint8_t colours = Source(context, context->m_physicalSource)->colourFlags;
        bool topFirst = colours & 2;
        RunDecoder decoder(r, g.imageFormat, colours & 1);
        uint64_t total = uint64_t(g.width) * g.height, position = 0;
        uint64_t background, ink;
        while (position < total && decoder.Next(total - position, &background, &ink)) {
            position += background;
            ink = std::min(ink, total - position);
            while (ink) {
                // A run may go on over row ends. With width 8, 5 ink pixels from position 6 become
                // columns 6 to 8 of one row and 0 to 3 of the next. The width must not be 0, which
                // the caller checks.
                uint32_t stored = uint32_t(position / g.width), column = uint32_t(position % g.width);
                uint32_t count = uint32_t(std::min<uint64_t>(ink, g.width - column));
                int32_t counter = topFirst ? int32_t(g.height) - 1 - int32_t(stored) : int32_t(stored);
                writer.Span(counter, int32_t(column), int32_t(column + count));
                position += count;
                ink -= count;
            }
        }
    }

} // namespace

void SelectStrike(FontEngineContext* context)
{
    context->m_residency &= uint16_t(~RESIDENT_STRIKE_IN_USE);
    const TransformState& t = context->m_transform;
    if (context->m_spec.mode != FONT_MODE_BLACK || context->m_style.styleKind != FONT_STYLE_FILLED
        || !(context->m_residency & RESIDENT_HAS_BITMAPS) || !context->m_bitmapInfoOffset || t.xMode > 1
        || t.yMode > 1)
        return;
    int64_t resolution = context->m_outlineResolution, half = context->m_coefficientHalf;
    int k = context->m_coefficientShift;
    uint32_t xSize = uint32_t((int64_t(t.xScale) * resolution + half) >> k) & 0xFFFF;
    uint32_t ySize = uint32_t((int64_t(t.yScale) * resolution + half) >> k) & 0xFFFF;
    // With y in the upper half, comparing keys orders sizes by y and then x, the order the search
    // below expects of the stored strikes.
    uint32_t key = ySize << 16 | xSize;
    // The size was already looked up. A null table records that the lookup found nothing usable,
    // so neither the search nor the fetch is repeated.
    if (key == context->m_strikeKey) {
        if (context->m_pStrikeTable)
            context->m_residency |= RESIDENT_STRIKE_IN_USE;
        return;
    }
    context->m_strikeKey = key;
    context->m_pStrikeTable = nullptr;

    ByteReader info(context->m_pPhysicalRecord, context->m_physicalSize, context->m_bitmapInfoOffset);
    info.U24(); // size of the table set
    uint8_t flags = info.U8();
    for (int count = info.U8(); count > 0 && !info.Failed(); --count) {
        // Entries have no length of their own, so even a strike that is passed over must be read
        // field by field to reach the next one.
        uint32_t x = (flags & 1) ? info.U16() : info.U8();
        uint32_t y = (flags & 2) ? info.U16() : info.U8();
        uint8_t strikeFlags = info.U8();
        uint32_t tableSize = (flags & 4) ? info.U24() : info.U16();
        uint32_t tableOffset = (flags & 8) ? info.U24() : info.U16();
        uint32_t bitmaps = (flags & 0x10) ? info.U16() : info.U8();
        uint32_t strikeKey = y << 16 | x;
        if (info.Failed() || strikeKey > key)
            return;
        if (strikeKey < key)
            continue;
        // A record is at least 4 bytes: one for the code, one for the size and two for the offset.
        // Each of the three flags widens one of these by a byte.
        uint8_t recordSize
            = uint8_t(4 + (strikeFlags & 1) + ((strikeFlags >> 1) & 1) + ((strikeFlags >> 2) & 1));
        // FindBitmapRecord does no bounds checks of its own and depends on this one.
        if (uint64_t(bitmaps) * recordSize > tableSize)
            return;
        const uint8_t* table = bitmaps ? FetchBitmapTable(context, tableOffset, tableSize) : nullptr;
        if (!table)
            return;
        context->m_pStrikeTable = table;
        context->m_strikeCount = uint16_t(bitmaps);
        context->m_strikeFlags = strikeFlags;
        context->m_strikeRecordSize = recordSize;
        context->m_residency |= RESIDENT_STRIKE_IN_USE;
        return;
    }
}

int RenderBitmapGlyph(
    FontEngineContext* context, uint16_t code, uint32_t outlineEscapement, bool escapementOnly)
{
    if (!(context->m_residency & RESIDENT_STRIKE_IN_USE) || !context->m_pStrikeTable || !context->m_pSink)
        return FONT_ERR_NO_CHAR;
    const uint8_t* fields = FindBitmapRecord(context, code);
    if (!fields)
        return FONT_ERR_NO_CHAR;
    uint8_t flags = context->m_strikeFlags;
    int sizeBytes = (flags & 2) ? 2 : 1;
    uint32_t size = ReadBigEndian(fields, sizeBytes);
    uint32_t offset = ReadBigEndian(fields + sizeBytes, (flags & 4) ? 3 : 2);
    const uint8_t* record = FetchGlyphProgram(context, size, offset);
    if (!record)
        return FONT_ERR_READ;
    ByteReader r(record, size);
    BitmapGlyph g;
    if (!ParseHeader(r, g))
        return FONT_ERR_READ;

    const TransformState& t = context->m_transform;
    int32_t ex, ey;
    if (g.hasAdvance) {
        bool vertical = context->m_physicalFlags & 1;
        // The advance runs along the writing direction and changes sign when that axis is
        // mirrored.
        int32_t advance = (vertical ? t.yMode : t.xMode) == 1 ? -g.advance : g.advance;
        ex = vertical ? 0 : advance;
        ey = vertical ? advance : 0;
    } else {
        ex = PointX(outlineEscapement) * (1 << context->m_fixedShift);
        ey = PointY(outlineEscapement) * (1 << context->m_fixedShift);
    }
    context->m_lastEscapementX = ex;
    context->m_lastEscapementY = ey;
    if (escapementOnly)
        return 0;

    // A mirrored image reaches from -x - width to -x, so x = 2 with width 5 starts at -7.
    int32_t x0 = t.xMode == 1 ? -g.x - g.width : g.x;
    int32_t y0 = t.yMode == 1 ? -g.y - g.height : g.y;
    int32_t originX = int32_t(uint32_t(x0) << 16), originY = int32_t(uint32_t(y0) << 16);
    const BitmapSink* sink = context->m_pSink;
    // An image without pixels still gets its open and close, so the sink receives the escapement.
    sink->open(context, ex, ey, originX, originY, int16_t(g.width), int16_t(g.height));
    if (g.width && g.height) {
        SpanWriter writer(context, g, originX, originY);
        DrawImage(context, r, g, writer);
    }
    sink->close(context);
    return 0;
}

} // namespace fontengine
