// Pixel surfaces behind bitmaps and the screen: a rectangle of pixels at 1, 4, 8, 16, 24 or 32 bits
// per pixel, rows top-down or bottom-up in memory, with a colour table at 8 bits and below and
// channel masks above. Pixel values travel as 32-bit words in the surface's own format.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/raster/GdiTypes.h"

namespace platform {

// A colour table shared by indexed surfaces; the system palette is one, shared by an 8-bit screen
// and the bitmaps made for it, so that realizing a palette recolours them all.
class ColorTable {
public:
    explicit ColorTable(std::vector<RGBQUAD> entries = {});
    const std::vector<RGBQUAD>& Entries() const { return m_entries; }
    void SetEntry(size_t index, RGBQUAD color);
    void Assign(std::vector<RGBQUAD> entries);
    // Index of the nearest entry (squared distance, the lowest index among equals).
    uint32_t Nearest(COLORREF rgb) const;
    COLORREF Color(uint32_t index) const;
    bool SameColors(const ColorTable& other) const;

private:
    std::vector<RGBQUAD> m_entries;
    struct CacheSlot {
        uint32_t key = 0; // rgb + 1, 0 for an empty slot
        uint32_t index = 0;
    };
    mutable std::vector<CacheSlot> m_cache;
};

class Surface {
public:
    // A surface of zeroed pixels; bottomUp stores the last row first, as DIBs do.
    Surface(int width, int height, int bitsPerPixel, bool bottomUp = false);
    // A view of pixels the caller owns, rows `stride` bytes apart.
    Surface(int width, int height, int bitsPerPixel, BYTE* bits, int stride, bool bottomUp);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bitsPerPixel; }
    int Stride() const { return m_stride; }
    bool BottomUp() const { return m_bottomUp; }
    // The pixels, with every queued fill painted first.
    BYTE* Bits()
    {
        Settle();
        return m_bits.get();
    }
    const BYTE* Bits() const
    {
        Settle();
        return m_bits.get();
    }
    size_t SizeBytes() const { return size_t(m_stride) * size_t(m_height); }
    BYTE* Row(int y)
    {
        Settle();
        return m_bits.get() + size_t(m_bottomUp ? m_height - 1 - y : y) * m_stride;
    }
    const BYTE* Row(int y) const
    {
        Settle();
        return m_bits.get() + size_t(m_bottomUp ? m_height - 1 - y : y) * m_stride;
    }

    // Solid fills of a 32-bit surface whose pixels only pass through these calls may wait until
    // the pixels are next used, so that a fill covered by later ones is painted only where it
    // shows. QueueFill paints r (inside the surface) with pixel now, or queues it.
    void SetQueuesFills(bool queues) { m_queuesFills = queues && m_bitsPerPixel == 32; }
    bool QueuesFills() const { return m_queuesFills; }
    void QueueFill(const RECT& r, uint32_t pixel);
    bool Indexed() const { return m_bitsPerPixel <= 8; }
    // Bits of a pixel word that carry colour.
    uint32_t PixelMask() const;

    uint32_t Get(int x, int y) const;
    void Set(int x, int y, uint32_t pixel);
    void ReadRow(int y, int x, int count, uint32_t* out) const;
    void WriteRow(int y, int x, int count, const uint32_t* in);

    COLORREF ToRgb(uint32_t pixel) const;
    // The pixel for a colour: exact for direct colour, the nearest entry for indexed surfaces.
    uint32_t FromRgb(COLORREF rgb) const;
    // Same pixel layout and, for indexed surfaces, the same colours: pixels copy unchanged.
    bool SameFormat(const Surface& other) const;

    // Channel masks of 16- and 32-bit surfaces (5-6-5 and 8-8-8 by default).
    void SetMasks(DWORD red, DWORD green, DWORD blue);
    DWORD RedMask() const { return m_masks[0]; }
    DWORD GreenMask() const { return m_masks[1]; }
    DWORD BlueMask() const { return m_masks[2]; }

    std::shared_ptr<ColorTable> m_colors;
    // A 1-bit device bitmap: colour blits use the text and background colours for its 0 and 1.
    bool m_monochromeDevice = false;

private:
    struct QueuedFill {
        RECT rect;
        uint32_t pixel;
    };
    void Settle() const
    {
        if (!m_queued.empty())
            PaintQueued();
    }
    void PaintQueued() const;

    struct Channel {
        int shift = 0;
        int bits = 0;
    };
    int m_width;
    int m_height;
    int m_bitsPerPixel;
    int m_stride;
    bool m_bottomUp;
    std::unique_ptr<BYTE[], void (*)(BYTE*)> m_bits;
    DWORD m_masks[3] = {};
    Channel m_channels[3];
    bool m_queuesFills = false;
    mutable std::vector<QueuedFill> m_queued;
};

// Bytes in one DWORD-aligned row.
inline int AlignedStride(int width, int bitsPerPixel)
{
    return int(((int64_t(width) * bitsPerPixel + 31) / 32) * 4);
}

// The colours of a 1-bit device bitmap and the 16 colours of a 4-bit display.
std::shared_ptr<ColorTable> MonochromeColors();
std::shared_ptr<ColorTable> VgaColors();

inline COLORREF QuadToRgb(RGBQUAD q)
{
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}
inline RGBQUAD RgbToQuad(COLORREF c)
{
    return RGBQUAD { GetBValue(c), GetGValue(c), GetRValue(c), 0 };
}

} // namespace platform
