/*
 * Keeps pixels of 1 to 32 bits in rows of bytes and translates between stored pixel values and
 * colours. Direct formats convert through channel masks, indexed ones through a colour table that
 * may be shared by several surfaces and that remembers earlier nearest-colour searches. Solid
 * fills are clipped and queued, then painted together so that overlapping ones write each pixel
 * once, with the latest fill's value. The fill path writes 32-bit words, so it fits 32-bit
 * surfaces only. Coordinates are otherwise taken as given, and callers keep x and count inside the
 * row.
 */
#include "platform/raster/Surface.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace platform {

namespace {

    constexpr size_t CacheSize = 4096;

    // n words of one value, through the C library's wide fill (wchar_t is 32 bits here).
    void FillWords(uint32_t* at, LONG n, uint32_t value)
    {
        // Stops the build where wchar_t has another width, since wmemset would then write the
        // wrong number of bytes. n must not be negative: the cast to size_t would make it huge.
        static_assert(sizeof(wchar_t) == sizeof(uint32_t));
        std::wmemset(reinterpret_cast<wchar_t*>(at), wchar_t(value), size_t(n));
    }

    // Zeroed memory aligned to 64 bytes, or null when the allocation fails.
    BYTE* AllocatePixels(size_t bytes)
    {
        // aligned_alloc wants a size that is a multiple of the alignment, so 100 bytes become 128.
        // A request for zero bytes still takes 64, so an empty surface gets a real pointer.
        size_t rounded = (bytes + 63) / 64 * 64;
        auto* p = static_cast<BYTE*>(std::aligned_alloc(64, rounded ? rounded : 64));
        if (p)
            std::memset(p, 0, rounded ? rounded : 64);
        return p;
    }

    // Pairs with aligned_alloc, whose memory is released by free and not by delete.
    void FreePixels(BYTE* p)
    {
        std::free(p);
    }

    // Widens a channel of `bits` bits to 8 by repeating its bits, so full scale stays full scale.
    BYTE ExpandChannel(uint32_t v, int bits)
    {
        if (bits <= 0)
            return 0;
        if (bits >= 8)
            return BYTE(v >> (bits - 8));
        uint32_t out = 0;
        int filled = 0;
        // With 5 bits, 16 becomes 16 * 32 + 16 = 528 after two rounds, and dropping the 2 surplus
        // bits gives 132; 31 gives 1023 and then 255. v must fit in `bits` bits, or its excess
        // would spill into the copy before it.
        while (filled < 8) {
            out = (out << bits) | v;
            filled += bits;
        }
        return BYTE(out >> (filled - 8));
    }

    // Squared distance, enough for comparing. Its largest value, 3 * 255 * 255 = 195075, fits an
    // int easily.
    int Distance(COLORREF a, RGBQUAD b)
    {
        int dr = int(GetRValue(a)) - b.rgbRed;
        int dg = int(GetGValue(a)) - b.rgbGreen;
        int db = int(GetBValue(a)) - b.rgbBlue;
        return dr * dr + dg * dg + db * db;
    }

} // namespace

ColorTable::ColorTable(std::vector<RGBQUAD> entries)
    : m_entries(std::move(entries))
{
}

void ColorTable::SetEntry(size_t index, RGBQUAD color)
{
    if (index >= m_entries.size())
        return;
    color.rgbReserved = 0;
    m_entries[index] = color;
    // One changed entry can alter the nearest match of colours that were cached for other entries,
    // so the whole cache goes.
    m_cache.clear();
}

void ColorTable::Assign(std::vector<RGBQUAD> entries)
{
    m_entries = std::move(entries);
    m_cache.clear();
}

// A direct-mapped cache stands before the linear search: each colour has one slot, and a colliding
// colour simply replaces the earlier one. The cache is written although the method is const, so
// concurrent calls on one table need outside locking.
uint32_t ColorTable::Nearest(COLORREF rgb) const
{
    // Drops the top byte, so that colours differing only there share a result and rgb + 1 cannot
    // wrap to zero.
    rgb &= 0xFFFFFF;
    if (m_entries.empty())
        return 0;
    if (m_cache.empty())
        m_cache.resize(CacheSize);
    // The product wraps at 32 bits and its top 12 bits give 0 to 4095, matching CacheSize.
    // Changing the size means changing the shift too.
    uint32_t hash = (rgb * 2654435761u) >> 20;
    CacheSlot& slot = m_cache[hash % CacheSize];
    // Keys are stored as rgb + 1 so that black, which is 0, cannot match a zeroed slot.
    if (slot.key == rgb + 1)
        return slot.index;
    uint32_t best = 0;
    int bestDistance = Distance(rgb, m_entries[0]);
    // Stops at an exact match. The strict comparison below lets the lowest index win among equally
    // near entries.
    for (size_t i = 1; i < m_entries.size() && bestDistance; ++i) {
        int d = Distance(rgb, m_entries[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = uint32_t(i);
        }
    }
    slot.key = rgb + 1;
    slot.index = best;
    return best;
}

// An index past the end gives black.
COLORREF ColorTable::Color(uint32_t index) const
{
    return index < m_entries.size() ? QuadToRgb(m_entries[index]) : 0;
}

bool ColorTable::SameColors(const ColorTable& other) const
{
    if (m_entries.size() != other.m_entries.size())
        return false;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (QuadToRgb(m_entries[i]) != QuadToRgb(other.m_entries[i]))
            return false;
    return true;
}

// Owns its pixels, which start as zero. The stride is computed again for the allocation, so the
// result does not depend on the order in which the members are declared. Surfaces of 4 and 8 bits
// get no colour table here, and convert to black until one is set.
Surface::Surface(int width, int height, int bitsPerPixel, bool bottomUp)
    : m_width(width)
    , m_height(height)
    , m_bitsPerPixel(bitsPerPixel)
    , m_stride(AlignedStride(width, bitsPerPixel))
    , m_bottomUp(bottomUp)
    , m_bits(AllocatePixels(size_t(AlignedStride(width, bitsPerPixel)) * size_t(height)), FreePixels)
{
    if (bitsPerPixel == 16)
        SetMasks(0xF800, 0x07E0, 0x001F);
    else if (bitsPerPixel >= 24)
        SetMasks(0xFF0000, 0x00FF00, 0x0000FF);
    else if (bitsPerPixel == 1)
        m_colors = MonochromeColors();
}

// Wraps the caller's memory: the empty deleter leaves it alone, so it must outlive this surface
// and whatever shares m_bits. The stride is the caller's, in bytes. Unlike the owning constructor,
// 16-bit pixels start as 5-5-5 instead of 5-6-5, and 1-bit surfaces get no table.
Surface::Surface(int width, int height, int bitsPerPixel, BYTE* bits, int stride, bool bottomUp)
    : m_width(width)
    , m_height(height)
    , m_bitsPerPixel(bitsPerPixel)
    , m_stride(stride)
    , m_bottomUp(bottomUp)
    , m_bits(bits, [](BYTE*) {})
{
    if (bitsPerPixel == 16)
        SetMasks(0x7C00, 0x03E0, 0x001F);
    else if (bitsPerPixel >= 24)
        SetMasks(0xFF0000, 0x00FF00, 0x0000FF);
}

void Surface::SetMasks(DWORD red, DWORD green, DWORD blue)
{
    m_masks[0] = red;
    m_masks[1] = green;
    m_masks[2] = blue;
    for (int i = 0; i < 3; ++i) {
        // For 0x07E0 this gives shift 5 and 6 bits. countr_zero of an empty mask would be 32, an
        // undefined shift for a 32-bit value, hence the 0. The conversions expect each mask's bits
        // to be contiguous.
        m_channels[i].shift = m_masks[i] ? std::countr_zero(m_masks[i]) : 0;
        m_channels[i].bits = std::popcount(m_masks[i]);
    }
}

// The bits of a pixel value that carry colour or index. At 32 bits these are just the masked ones,
// leaving out a spare top byte.
uint32_t Surface::PixelMask() const
{
    if (m_bitsPerPixel < 32)
        return m_bitsPerPixel >= 24 ? 0xFFFFFF : (1u << m_bitsPerPixel) - 1;
    return m_masks[0] | m_masks[1] | m_masks[2];
}

uint32_t Surface::Get(int x, int y) const
{
    const BYTE* row = Row(y);
    switch (m_bitsPerPixel) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        // Even x is the high half of the byte, odd x the low half.
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 8:
        return row[x];
    case 16:
        return uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
    case 24:
        return uint32_t(row[3 * x]) | uint32_t(row[3 * x + 1]) << 8 | uint32_t(row[3 * x + 2]) << 16;
    default: {
        uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v;
    }
    }
}

void Surface::Set(int x, int y, uint32_t pixel)
{
    BYTE* row = Row(y);
    switch (m_bitsPerPixel) {
    case 1: {
        // Neighbours share the byte, so only this pixel's bit is changed.
        BYTE bit = BYTE(0x80 >> (x & 7));
        row[x >> 3] = (pixel & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
        break;
    }
    case 4: {
        BYTE& b = row[x >> 1];
        b = (x & 1) ? BYTE((b & 0xF0) | (pixel & 0xF)) : BYTE((b & 0x0F) | ((pixel & 0xF) << 4));
        break;
    }
    case 8:
        row[x] = BYTE(pixel);
        break;
    case 16:
        row[2 * x] = BYTE(pixel);
        row[2 * x + 1] = BYTE(pixel >> 8);
        break;
    case 24:
        row[3 * x] = BYTE(pixel);
        row[3 * x + 1] = BYTE(pixel >> 8);
        row[3 * x + 2] = BYTE(pixel >> 16);
        break;
    default:
        std::memcpy(row + 4 * x, &pixel, 4);
        break;
    }
}

void Surface::QueueFill(const RECT& r, uint32_t pixel)
{
    // Painting does no bounds checks of its own, so the clip must happen here.
    RECT in { std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, m_width),
        std::min<LONG>(r.bottom, m_height) };
    if (in.left >= in.right || in.top >= in.bottom)
        return;
    // A long queue would cost more to sort out than it saves.
    constexpr size_t MostQueued = 16;
    // Older fills are painted before the new one is added, which keeps later fills on top.
    if (m_queued.size() >= MostQueued)
        PaintQueued();
    m_queued.push_back(QueuedFill { in, pixel });
    // Without queueing the fill is painted at once, together with anything still waiting from
    // before.
    if (!m_queuesFills)
        PaintQueued();
}

void Surface::PaintQueued() const
{
    // Painting writes the pixels directly, so nothing here settles the queue again.
    const std::vector<QueuedFill>& fills = m_queued;
    auto rowAt = [this](LONG y) {
        // Bottom-up storage keeps the top row last: with height 10, y = 0 is stored as row 9.
        return reinterpret_cast<uint32_t*>(
            m_bits.get() + size_t(m_bottomUp ? m_height - 1 - y : y) * m_stride);
    };
    auto paint = [&](const QueuedFill& f) {
        for (LONG y = f.rect.top; y < f.rect.bottom; ++y)
            FillWords(rowAt(y) + f.rect.left, f.rect.right - f.rect.left, f.pixel);
    };
    // Fills that do not meet (rows of cells, say) are painted as they come.
    bool meet = false;
    // Compares every pair, at most 120 for 16 fills. Rectangles exclude their right and bottom
    // edges, so ones that merely touch do not meet.
    for (size_t i = 0; i < fills.size() && !meet; ++i)
        for (size_t j = i + 1; j < fills.size() && !meet; ++j) {
            const RECT &a = fills[i].rect, &b = fills[j].rect;
            meet = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        }
    if (!meet) {
        for (const QueuedFill& f : fills)
            paint(f);
        m_queued.clear();
        return;
    }
    // Bands of rows that the same fills cross; in each, the runs of the topmost (latest) fill
    // over every column, painted row after row from left to right.
    std::vector<LONG> ys;
    // Fills over rows 0-10 and 5-15 give the edges 0, 5, 10, 15 and so three bands. No fill starts
    // or ends within a band, so testing its top row is enough.
    for (const QueuedFill& f : fills) {
        ys.push_back(f.rect.top);
        ys.push_back(f.rect.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<LONG> xs;
    std::vector<const QueuedFill*> crossing;
    struct Run {
        LONG x0, x1;
        uint32_t pixel;
    };
    std::vector<Run> runs;
    for (size_t band = 0; band + 1 < ys.size(); ++band) {
        const LONG top = ys[band], bottom = ys[band + 1];
        xs.clear();
        crossing.clear();
        for (const QueuedFill& f : fills)
            if (f.rect.top <= top && top < f.rect.bottom) {
                xs.push_back(f.rect.left);
                xs.push_back(f.rect.right);
                // Queue order is kept here, which lets the backward search below find the latest
                // fill first. The pointers lead into m_queued, so it must not change until the
                // bands are done.
                crossing.push_back(&f);
            }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        runs.clear();
        for (size_t k = 0; k + 1 < xs.size(); ++k) {
            const QueuedFill* topmost = nullptr;
            for (size_t i = crossing.size(); i-- > 0;)
                if (crossing[i]->rect.left <= xs[k] && xs[k] < crossing[i]->rect.right) {
                    topmost = crossing[i];
                    break;
                }
            // A column between two separate fills belongs to neither and keeps its old pixels.
            if (!topmost)
                continue;
            // Joins neighbouring columns of one value into a single longer write; the x1 test
            // keeps runs apart across a gap.
            if (!runs.empty() && runs.back().x1 == xs[k] && runs.back().pixel == topmost->pixel)
                runs.back().x1 = xs[k + 1];
            else
                runs.push_back(Run { xs[k], xs[k + 1], topmost->pixel });
        }
        for (LONG y = top; y < bottom; ++y) {
            uint32_t* row = rowAt(y);
            for (const Run& run : runs)
                FillWords(row + run.x0, run.x1 - run.x0, run.pixel);
        }
    }
    m_queued.clear();
}

// Gives what Get would for each pixel, choosing the format once per row instead of once per pixel.
// Depths of 1 and 4 bits go through Get.
void Surface::ReadRow(int y, int x, int count, uint32_t* out) const
{
    const BYTE* row = Row(y);
    switch (m_bitsPerPixel) {
    case 8:
        for (int i = 0; i < count; ++i)
            out[i] = row[x + i];
        return;
    case 16:
        for (int i = 0; i < count; ++i)
            out[i] = uint32_t(row[2 * (x + i)]) | uint32_t(row[2 * (x + i) + 1]) << 8;
        return;
    case 24:
        for (int i = 0; i < count; ++i) {
            const BYTE* p = row + 3 * (x + i);
            out[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        }
        return;
    case 32:
        // Copies whole words, including bits outside the masks.
        std::memcpy(out, row + 4 * x, size_t(count) * 4);
        return;
    default:
        for (int i = 0; i < count; ++i)
            out[i] = Get(x + i, y);
        return;
    }
}

// Counterpart of ReadRow; value bits beyond the pixel's depth are dropped.
void Surface::WriteRow(int y, int x, int count, const uint32_t* in)
{
    BYTE* row = Row(y);
    switch (m_bitsPerPixel) {
    case 8:
        for (int i = 0; i < count; ++i)
            row[x + i] = BYTE(in[i]);
        return;
    case 16:
        for (int i = 0; i < count; ++i) {
            row[2 * (x + i)] = BYTE(in[i]);
            row[2 * (x + i) + 1] = BYTE(in[i] >> 8);
        }
        return;
    case 24:
        for (int i = 0; i < count; ++i) {
            BYTE* p = row + 3 * (x + i);
            p[0] = BYTE(in[i]);
            p[1] = BYTE(in[i] >> 8);
            p[2] = BYTE(in[i] >> 16);
        }
        return;
    case 32:
        std::memcpy(row + 4 * x, in, size_t(count) * 4);
        return;
    default:
        for (int i = 0; i < count; ++i)
            Set(x + i, y, in[i]);
        return;
    }
}

COLORREF Surface::ToRgb(uint32_t pixel) const
{
    if (Indexed())
        return m_colors ? m_colors->Color(pixel) : 0;
    BYTE c[3];
    for (int i = 0; i < 3; ++i) {
        const Channel& ch = m_channels[i];
        uint32_t v = (pixel & m_masks[i]) >> ch.shift;
        c[i] = ExpandChannel(v, ch.bits);
    }
    return RGB(c[0], c[1], c[2]);
}

// Low bits are cut off, not rounded: in 5-6-5, red 200 is stored as 25 and ToRgb returns 206. Bits
// outside the masks come out as 0.
uint32_t Surface::FromRgb(COLORREF rgb) const
{
    if (Indexed())
        return m_colors ? m_colors->Nearest(rgb) : 0;
    BYTE c[3] = { GetRValue(rgb), GetGValue(rgb), GetBValue(rgb) };
    uint32_t pixel = 0;
    for (int i = 0; i < 3; ++i) {
        const Channel& ch = m_channels[i];
        uint32_t v = ch.bits >= 8 ? uint32_t(c[i]) << (ch.bits - 8) : uint32_t(c[i]) >> (8 - ch.bits);
        pixel |= (v << ch.shift) & m_masks[i];
    }
    return pixel;
}

// Whether pixel values mean the same colours in both, so they could be copied unconverted. Stride
// and row order are not compared. Two indexed surfaces without tables match; one with and one
// without do not.
bool Surface::SameFormat(const Surface& other) const
{
    if (m_bitsPerPixel != other.m_bitsPerPixel)
        return false;
    if (!Indexed())
        return m_masks[0] == other.m_masks[0] && m_masks[1] == other.m_masks[1]
            && m_masks[2] == other.m_masks[2];
    if (m_colors == other.m_colors)
        return true;
    return m_colors && other.m_colors && m_colors->SameColors(*other.m_colors);
}

std::shared_ptr<ColorTable> MonochromeColors()
{
    // One table shared by all callers, so changing an entry through one holder changes it for the
    // rest.
    static auto table
        = std::make_shared<ColorTable>(std::vector<RGBQUAD> { { 0, 0, 0, 0 }, { 255, 255, 255, 0 } });
    return table;
}

std::shared_ptr<ColorTable> VgaColors()
{
    // Built on the first call and shared afterwards, like the monochrome table.
    static auto table = [] {
        const COLORREF colors[16] = {
            RGB(0, 0, 0),
            RGB(128, 0, 0),
            RGB(0, 128, 0),
            RGB(128, 128, 0),
            RGB(0, 0, 128),
            RGB(128, 0, 128),
            RGB(0, 128, 128),
            RGB(192, 192, 192),
            RGB(128, 128, 128),
            RGB(255, 0, 0),
            RGB(0, 255, 0),
            RGB(255, 255, 0),
            RGB(0, 0, 255),
            RGB(255, 0, 255),
            RGB(0, 255, 255),
            RGB(255, 255, 255),
        };
        std::vector<RGBQUAD> entries;
        for (COLORREF c : colors)
            entries.push_back(RgbToQuad(c));
        return std::make_shared<ColorTable>(std::move(entries));
    }();
    return table;
}

} // namespace platform
