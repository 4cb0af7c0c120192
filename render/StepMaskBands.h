// A step mask written to the bitmap selected into a DC a band of rows at a time: each band is
// composed in a buffer small enough to stay in the cache and copied in by SetDIBits, so that no row
// is stored out of the cache twice. Rows of 1-bit pixels, black as 0, come from the top in order,
// each written whole.
#pragma once

#include <memory>

#include "platform/win32.h"

class StepMaskBands {
public:
    StepMaskBands(HDC dc, int width, int height);
    StepMaskBands(const StepMaskBands&) = delete;
    StepMaskBands& operator=(const StepMaskBands&) = delete;

    int Stride() const { return m_nStride; }
    // The bytes of row y, the row after the last one asked for; the band before goes to the bitmap
    // when y passes it.
    BYTE* Row(int y)
    {
        if (y - m_nBandTop >= BandRows)
            Flush(y);
        return m_bits.get() + size_t(y - m_nBandTop) * size_t(m_nStride);
    }
    // Writes the rows asked for since the last band.
    void End() { Flush(m_nHeight); }

    // Rows a band holds: ~60 KB at 1920 pixels.
    static constexpr int BandRows = 256;

private:
    void Flush(int next);

    HDC m_hDC;
    HBITMAP m_hBitmap;
    int m_nWidth;
    int m_nHeight;
    int m_nStride;
    int m_nBandTop = 0;
    std::unique_ptr<BYTE[]> m_bits;
};
