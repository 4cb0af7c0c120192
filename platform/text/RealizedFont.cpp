/*
 * Turns a face and a key into device-pixel metrics at construction, then measures and draws
 * characters on demand. Advance and GlyphFor first read an atomic slot without locking; on a miss,
 * MeasureAdvance or Render takes the FreeType lock, does the work and publishes the result with a
 * release store. Fonts of different sizes can share one face, so each activates its own size
 * before loading a glyph. References to glyphs stay valid until the font is destroyed.
 */
#include "platform/text/RealizedFont.h"
#include "platform/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

    LONG Round(double v)
    {
        return LONG(std::lround(v));
    }

    // The slant of a simulated italic: x moves by about a fifth of y.
    const FT_Matrix Slant { 0x10000, 0x3400, 0, 0x10000 };

    // Without any font the system still measures: a cell of 16 by 7 pixels.
    FontMetrics NoFontMetrics()
    {
        FontMetrics m;
        m.height = 16;
        m.ascent = 13;
        m.descent = 3;
        m.internalLeading = 3;
        m.averageWidth = 7;
        m.maxWidth = 14;
        m.underlineOffset = 1;
        m.strikeoutOffset = 4;
        return m;
    }

    // A damaged font's outline can reach far past its em square, making a bitmap of up to 32767
    // pixels a side; no real glyph spans more than eight of its font's sizes.
    bool WithinReach(const FT_Outline& outline, const FT_Size_Metrics& size)
    {
        FT_BBox box;
        FT_Outline_Get_CBox(&outline, &box);
        // Outline units are 1/64 pixel. At 16 pixels per em the limit is (16 + 16) * 8 * 64 =
        // 16384 units, or 256 pixels; the added 16 gives small sizes more room.
        const FT_Pos reach = (FT_Pos(std::max(size.x_ppem, size.y_ppem)) + 16) * 8 * 64;
        return box.xMax - box.xMin <= reach && box.yMax - box.yMin <= reach;
    }

} // namespace

RealizedFont::RealizedFont(std::shared_ptr<FontFace> face, const RealizeKey& key)
    : m_face(std::move(face))
    , m_key(key)
{
    for (auto& advance : m_advances)
        advance.store(UnknownAdvance, std::memory_order_relaxed);
    if (!m_face) {
        m_metrics = NoFontMetrics();
        return;
    }
    const FaceDescription& d = m_face->Description();
    double emHeight = key.emHeight64 / 64.0;
    double emWidth = key.emWidth64 / 64.0;
    {
        std::lock_guard lock(FreeTypeLock());
        FT_Face ft = m_face->Handle();
        if (FT_New_Size(ft, &m_size) != 0)
            m_size = nullptr;
        else {
            FT_Activate_Size(m_size);
            // At 72 dots per inch a point is a pixel, so the key's 1/64 pixels go in unchanged.
            FT_Set_Char_Size(ft, key.emWidth64, key.emHeight64, 72, 72);
        }
    }
    // One pixel of boldness per 48 pixels of em width, and at least one: an em of 96 gives 2, an
    // em of 16 rounds to 0 and is raised to 1.
    if (key.emboldened)
        m_bolden = std::max<LONG>(1, Round(emWidth / 48));

    double yScale = emHeight / d.unitsPerEm;
    double xScale = emWidth / d.unitsPerEm;
    FontMetrics& m = m_metrics;
    m.ascent = Round(d.winAscent * yScale);
    // A cell height in the key overrides the face's own: with 13 asked and an ascent of 15, the
    // ascent is cut to 13 and the descent becomes 0.
    if (key.cellHeight > 0) {
        m.height = key.cellHeight;
        m.ascent = std::min(m.ascent, m.height);
        m.descent = m.height - m.ascent;
    } else {
        m.descent = Round(d.winDescent * yScale);
        m.height = m.ascent + m.descent;
    }
    m.internalLeading = std::max<LONG>(0, m.height - Round(emHeight));
    m.externalLeading = Round(d.lineGap * yScale);
    m.averageWidth = Round(d.averageWidth * xScale) + m_bolden;
    m.maxWidth = Round(d.maxAdvance * xScale) + m_bolden;
    // Advance can reach MeasureAdvance, which takes the FreeType lock itself and uses m_size,
    // m_bolden and, without a size, averageWidth. All of them must be set, and the lock above
    // released, before this call.
    if (d.fixedPitch)
        m.averageWidth = m.maxWidth = Advance('x');
    m.underlineThickness = std::max<LONG>(1, Round(d.underlineThickness * yScale));
    // The inner max keeps the upper bound from falling below 1, since std::clamp needs ordered
    // bounds. With a descent of 4 the offset lies in 1 to 3.
    m.underlineOffset
        = std::clamp<LONG>(Round(-d.underlinePosition * yScale), 1, std::max<LONG>(1, m.descent - 1));
    m.strikeoutThickness = std::max<LONG>(1, Round(d.strikeoutSize * yScale));
    m.strikeoutOffset = Round(d.strikeoutPosition * yScale);
}

RealizedFont::~RealizedFont()
{
    for (auto& slot : m_glyphs)
        delete slot.load();
    // Runs before the member m_face is released, because the size belongs to that face.
    if (m_size) {
        std::lock_guard lock(FreeTypeLock());
        FT_Done_Size(m_size);
    }
}

int RealizedFont::MeasureAdvance(BYTE ch) const
{
    std::lock_guard lock(FreeTypeLock());
    int advance = 0;
    if (!m_face || !m_size) {
        advance = m_metrics.averageWidth;
    } else {
        FT_Face ft = m_face->Handle();
        FT_Activate_Size(m_size);
        // The load Render makes first, for the same advance.
        if (FT_Load_Glyph(ft, m_face->GlyphIndex(ch), FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) == 0)
            advance = int((ft->glyph->advance.x + 32) >> 6) + m_bolden;
    }
    m_advances[ch].store(advance, std::memory_order_release);
    return advance;
}

const Glyph& RealizedFont::Render(BYTE ch) const
{
    std::lock_guard lock(FreeTypeLock());
    // Another thread may have drawn the glyph while this one waited for the lock; replacing it
    // would break references already handed out.
    if (const Glyph* done = m_glyphs[ch].load(std::memory_order_acquire))
        return *done;
    auto glyph = new Glyph();
    if (!m_face || !m_size) {
        glyph->advance = m_metrics.averageWidth;
        m_glyphs[ch].store(glyph, std::memory_order_release);
        return *glyph;
    }
    FT_Face ft = m_face->Handle();
    FT_Activate_Size(m_size);
    FT_UInt index = m_face->GlyphIndex(ch);
    bool loaded = FT_Load_Glyph(ft, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) == 0;
    if (loaded)
        glyph->advance = LONG((ft->glyph->advance.x + 32) >> 6) + m_bolden;
    // This load replaces the outline with one hinted for grey levels, so the one-bit advance has
    // to be read before it.
    if (loaded && m_key.antialiased)
        loaded = FT_Load_Glyph(ft, index, FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP) == 0;
    if (loaded && ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (m_key.slanted)
            FT_Outline_Transform(&ft->glyph->outline, &Slant);
        // Widens by the same m_bolden pixels the advance gained, in 1/64 units, and leaves the
        // height alone.
        if (m_key.emboldened)
            FT_Outline_EmboldenXY(&ft->glyph->outline, FT_Pos(m_bolden * 64), 0);
        // Such a glyph stays blank, keeping its advance.
        loaded = WithinReach(ft->glyph->outline, ft->size->metrics);
    }
    if (loaded
        && FT_Render_Glyph(ft->glyph, m_key.antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
        const FT_Bitmap& bitmap = ft->glyph->bitmap;
        glyph->left = ft->glyph->bitmap_left;
        glyph->top = ft->glyph->bitmap_top;
        glyph->width = int(bitmap.width);
        glyph->height = int(bitmap.rows);
        bool dense = m_key.antialiased && glyph->width <= Glyph::DenseCoverageSide
            && glyph->height <= Glyph::DenseCoverageSide;
        if (dense)
            glyph->coverage.assign(size_t(glyph->width) * size_t(glyph->height) + 3, 0);
        // Painting goes by runs of full coverage, and single pixels of partial coverage.
        for (int y = 0; y < glyph->height && y < INT16_MAX; ++y) {
            const unsigned char* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
            int runStart = -1;
            // Goes one column past the image, where c is 0, to close a run that touches the right
            // edge: a full row of width 5 yields the span [0, 5).
            for (int x = 0; x <= glyph->width && x < INT16_MAX; ++x) {
                int c = 0;
                // One-bit rows pack eight pixels to a byte, leftmost in the highest bit: x = 10 is
                // bit 5 of byte 1. Set bits become 255.
                if (x < glyph->width)
                    c = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255
                                                                : row[x];
                if (c == 255 && runStart < 0)
                    runStart = x;
                if (c != 255 && runStart >= 0) {
                    glyph->spans.push_back(GlyphSpan { int16_t(y), int16_t(runStart), int16_t(x) });
                    runStart = -1;
                }
                if (c > 0 && c < 255)
                    glyph->partial.push_back(GlyphPixel { int16_t(x), int16_t(y), uint8_t(c) });
                if (dense && x < glyph->width)
                    glyph->coverage[size_t(y) * size_t(glyph->width) + size_t(x)] = uint8_t(c);
            }
        }
        // A row must fit one 64-bit word, which also keeps the shift by x below 64.
        if (glyph->width <= 64) {
            glyph->rowBits.assign(size_t(glyph->height), 0);
            for (const GlyphSpan& span : glyph->spans)
                for (int x = span.x0; x < span.x1; ++x)
                    glyph->rowBits[size_t(span.y)] |= uint64_t(1) << x;
        }
    }
    m_glyphs[ch].store(glyph, std::memory_order_release);
    return *glyph;
}

} // namespace platform
