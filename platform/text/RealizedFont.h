// A face realized at one pixel size and style: its text metrics in device pixels and its glyphs,
// each rendered by FreeType the first time it is asked for and kept. Glyphs are one-bit (coverage
// 0 or 255) unless the font is anti-aliased; advances are the hinted ones of the one-bit glyphs
// either way, so a font measures the same on every device.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/text/FontFace.h"
#include "platform/text/FontTypes.h"

typedef struct FT_SizeRec_* FT_Size;

namespace platform {

// Pixels of a glyph image fully covered, [x0, x1) on row y of the image (rows from the top).
struct GlyphSpan {
    int16_t y;
    int16_t x0;
    int16_t x1;
};
// A pixel partly covered (anti-aliased glyphs only).
struct GlyphPixel {
    int16_t x;
    int16_t y;
    uint8_t coverage; // 1 to 254
};

struct Glyph {
    int advance = 0; // pixels from this pen position to the next
    int left = 0; // image's left edge right of the pen position
    int top = 0; // image's top row above the baseline
    int width = 0;
    int height = 0;
    std::vector<GlyphSpan> spans;
    std::vector<GlyphPixel> partial;
    // For glyphs up to 64 pixels wide, each row's fully covered pixels as bits (bit x for x).
    std::vector<uint64_t> rowBits;
    // For anti-aliased glyphs up to DenseCoverageSide pixels each way, every pixel's coverage
    // (0 to 255), width bytes a row, rows from the top, and three bytes more so that four may be
    // read from any pixel on.
    std::vector<uint8_t> coverage;
    static constexpr int DenseCoverageSide = 256;
};

struct RealizeKey {
    const FontFace* face = nullptr;
    int emHeight64 = 0; // pixels per em in 1/64
    int emWidth64 = 0;
    LONG cellHeight = 0; // 0: the face's own at this size
    bool emboldened = false;
    bool slanted = false;
    bool antialiased = false;
    bool operator==(const RealizeKey&) const = default;
};

// Device-pixel metrics of a realized font.
struct FontMetrics {
    LONG height = 0;
    LONG ascent = 0;
    LONG descent = 0;
    LONG internalLeading = 0;
    LONG externalLeading = 0;
    LONG averageWidth = 0;
    LONG maxWidth = 0;
    LONG underlineOffset = 0; // rows below the baseline where the underline starts
    LONG underlineThickness = 1;
    LONG strikeoutOffset = 0; // rows above the baseline where the strike-out starts
    LONG strikeoutThickness = 1;
};

class RealizedFont {
public:
    // A null face gives a font without glyphs, for a system with no fonts installed.
    RealizedFont(std::shared_ptr<FontFace> face, const RealizeKey& key);
    ~RealizedFont();
    RealizedFont(const RealizedFont&) = delete;
    RealizedFont& operator=(const RealizedFont&) = delete;

    const RealizeKey& Key() const { return m_key; }
    const FontMetrics& Metrics() const { return m_metrics; }
    const Glyph& GlyphFor(BYTE ch) const
    {
        const Glyph* glyph = m_glyphs[ch].load(std::memory_order_acquire);
        return glyph ? *glyph : Render(ch);
    }
    // The glyph's advance, without drawing a glyph not drawn yet.
    int Advance(BYTE ch) const
    {
        if (const Glyph* glyph = m_glyphs[ch].load(std::memory_order_acquire))
            return glyph->advance;
        int advance = m_advances[ch].load(std::memory_order_acquire);
        return advance != UnknownAdvance ? advance : MeasureAdvance(ch);
    }

private:
    static constexpr int UnknownAdvance = INT_MIN;
    const Glyph& Render(BYTE ch) const;
    int MeasureAdvance(BYTE ch) const;
    std::shared_ptr<FontFace> m_face;
    RealizeKey m_key;
    FT_Size m_size = nullptr;
    LONG m_bolden = 0; // extra advance of an emboldened font
    FontMetrics m_metrics;
    mutable std::atomic<const Glyph*> m_glyphs[256] = {};
    mutable std::atomic<int> m_advances[256];
};

} // namespace platform
