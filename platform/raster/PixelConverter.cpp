/*
 * Chooses once, in the constructor, how pixels of one surface become pixels of another, and then
 * converts runs of them by that choice. Convert handles each kind, while ConvertBytes and
 * ConvertNibbles read m_table directly and so need a converter for which ByTable is true. Both
 * surfaces are held by reference and must outlive the converter.
 */
#include "platform/raster/PixelConverter.h"

#include "platform/raster/Surface.h"

namespace platform {

PixelConverter::PixelConverter(const Surface& source, const Surface& dest, const MonochromeRules& rules)
    : m_source(source)
    , m_dest(dest)
{
    bool sourceMono = source.BitsPerPixel() == 1;
    bool destMono = dest.BitsPerPixel() == 1;
    // This case must precede the next, which would otherwise send a monochrome device source
    // through the DC colours.
    if (sourceMono && destMono && rules.haveDcColors) {
        // Between monochrome DCs bits copy as they are.
        m_kind = Kind::Identity;
    } else if (source.m_monochromeDevice && rules.haveDcColors) {
        m_kind = Kind::Table;
        m_table = { rules.zeroPixel, rules.onePixel };
    } else if (destMono && rules.haveSourceBackground) {
        m_kind = Kind::ToMonochrome;
        m_sourceMask = source.PixelMask();
        // Both sides of the later comparison are masked, so bits outside the source's pixel mask
        // cannot spoil a match.
        m_background = rules.sourceBackground & m_sourceMask;
    } else if (source.SameFormat(dest)) {
        m_kind = Kind::Identity;
    } else if (source.Indexed()) {
        m_kind = Kind::Table;
        // One entry for each possible pixel value, 16 for a 4-bit source, so converting needs no
        // colour search per pixel.
        m_table.resize(size_t(1) << source.BitsPerPixel());
        for (uint32_t i = 0; i < m_table.size(); ++i)
            m_table[i] = dest.FromRgb(source.ToRgb(i));
    } else {
        m_kind = Kind::ViaRgb;
    }
}

void PixelConverter::Convert(const uint32_t* in, uint32_t* out, size_t count) const
{
    switch (m_kind) {
    case Kind::Identity:
        if (in != out)
            for (size_t i = 0; i < count; ++i)
                out[i] = in[i];
        return;
    case Kind::Table: {
        // The table's size is a power of two, so its last index serves as a mask: with 16 entries,
        // 0x13 reads entry 3.
        uint32_t last = uint32_t(m_table.size() - 1);
        for (size_t i = 0; i < count; ++i)
            out[i] = m_table[in[i] & last];
        return;
    }
    case Kind::ToMonochrome:
        for (size_t i = 0; i < count; ++i)
            out[i] = (in[i] & m_sourceMask) == m_background ? 1u : 0u;
        return;
    case Kind::ViaRgb: {
        uint32_t lastIn = ~0u, lastOut = 0;
        for (size_t i = 0; i < count; ++i) {
            if (in[i] != lastIn) {
                lastIn = in[i];
                lastOut = m_dest.FromRgb(m_source.ToRgb(in[i]));
            }
            out[i] = lastOut;
        }
        return;
    }
    }
}

void PixelConverter::ConvertBytes(const BYTE* in, uint32_t* out, size_t count) const
{
    uint32_t last = uint32_t(m_table.size() - 1);
    for (size_t i = 0; i < count; ++i)
        out[i] = m_table[in[i] & last];
}

void PixelConverter::ConvertNibbles(const BYTE* in, uint32_t* out, size_t count) const
{
    uint32_t last = uint32_t(m_table.size() - 1);
    size_t pairs = count / 2;
    for (size_t i = 0; i < pairs; ++i) {
        out[2 * i] = m_table[uint32_t(in[i] >> 4) & last];
        out[2 * i + 1] = m_table[uint32_t(in[i] & 0xF) & last];
    }
    // An odd last pixel sits alone in a high half: for count 5, pairs is 2 and out[4] comes from
    // in[2] >> 4.
    if (count & 1)
        out[count - 1] = m_table[uint32_t(in[pairs] >> 4) & last];
}

} // namespace platform
