/*
 * Collects mask rows in a buffer and copies each full band into the bitmap. Row triggers a flush
 * on passing the band's end; End must be called to write the last one.
 */
#include "render/StepMaskBands.h"

#include <algorithm>

namespace {

struct MonochromeInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
};

} // namespace

// Rows are padded to whole 32-bit words: 33 pixels take 8 bytes.
StepMaskBands::StepMaskBands(HDC dc, int width, int height)
    : m_hDC(dc)
    , m_hBitmap(HBITMAP(GetCurrentObject(dc, OBJ_BITMAP)))
    , m_nWidth(std::max(width, 0))
    , m_nHeight(std::max(height, 0))
    , m_nStride((m_nWidth + 31) / 32 * 4)
    , m_bits(new BYTE[size_t(m_nStride) * size_t(std::min(m_nHeight, BandRows))])
{
}

void StepMaskBands::Flush(int next)
{
    // For 600 rows, the flushes write 256, 256 and, from End, 88.
    const int rows = std::min(next, m_nHeight) - m_nBandTop;
    if (m_hBitmap && rows > 0) {
        // A top-down DIB of the mask's size, its rows from the band's first on.
        MonochromeInfo info {};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = m_nWidth;
        info.header.biHeight = -m_nHeight;
        info.header.biPlanes = 1;
        info.header.biBitCount = 1;
        info.header.biCompression = BI_RGB;
        info.header.biClrUsed = 2;
        // Entry 0 stays zero, so a 0 bit is black.
        info.colors[1] = RGBQUAD { 0xFF, 0xFF, 0xFF, 0 };
        SetDIBits(m_hDC, m_hBitmap, UINT(m_nBandTop), UINT(rows), m_bits.get(),
            reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS);
    }
    m_nBandTop = next;
}
