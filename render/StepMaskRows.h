// A step mask composed in memory and then written to its bitmap at once: rows of 1-bit pixels laid
// out as GetBitmapBits gives them (top row first, padded to 16 bits), black as 0. Kinds made of
// many rectangles draw here row by row, each distinct row once, instead of rectangle by rectangle.
// The rows start unset: every pixel is drawn before the rows are written.
#pragma once

#include <memory>
#include <vector>

#include "platform/win32.h"

class StepMaskRows {
public:
    StepMaskRows(int width, int height);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    // Pixels [left, right) of row y, clipped to the mask.
    void SetRun(int y, int left, int right, bool black);
    void FillRow(int y, bool black) { SetRun(y, 0, m_nWidth, black); }
    // Pixels [left, right) of row y turned to the other colour, clipped to the mask.
    void FlipRun(int y, int left, int right)
    {
        left = left > 0 ? left : 0;
        right = right < m_nWidth ? right : m_nWidth;
        if (y < 0 || y >= m_nHeight || left >= right)
            return;
        BYTE* row = Row(y);
        const int first = left >> 3, last = (right - 1) >> 3;
        const BYTE firstMask = BYTE(0xFF >> (left & 7)), lastMask = BYTE(0xFF << (7 - ((right - 1) & 7)));
        if (first == last) {
            row[first] ^= BYTE(firstMask & lastMask);
            return;
        }
        row[first] ^= firstMask;
        for (int b = first + 1; b < last; ++b)
            row[b] ^= 0xFF;
        row[last] ^= lastMask;
    }
    // Pixels [left, right) of rows [top, bottom), clipped to the mask.
    void SetBlock(int left, int top, int right, int bottom, bool black);
    // Copies row `from` over the rows [from + 1, to).
    void RepeatRow(int from, int to);

    // A rectangle by its edges in the colour; later ones paint over earlier ones.
    struct Rect {
        int left, top, right, bottom;
        bool black;
    };
    // The whole mask: the background, then the rectangles in order. Each stretch of rows that the
    // same rectangles cross is drawn once and copied.
    void Paint(bool blackBackground, const std::vector<Rect>& rects);
    // The same for rectangles that share no pixel: each row is the one above with the rectangles
    // that start or end there put in or taken out.
    void PaintDisjoint(bool blackBackground, const std::vector<Rect>& rects);

    // Row y's bytes, GetBitmapBits' stride of them, for a caller that composes whole rows.
    BYTE* RowBits(int y) { return Row(y); }
    int Stride() const { return m_nStride; }

    // Repeats pixels [0, period) of rows [0, period) over the whole mask, across and down.
    void RepeatTile(int period);
    // Repeats pixels [0, period) of row y across the row.
    void RepeatAcross(int y, int period);
    // Repeats rows [0, period) down the whole mask.
    void RepeatRows(int period);

    // Reads rows [0, count) from the bitmap selected into the DC.
    void ReadRows(HDC dc, int count);

    // Writes the rows to the bitmap selected into the DC, the bits past the width clear.
    void WriteTo(HDC dc);

private:
    BYTE* Row(int y) { return m_bits.get() + size_t(y) * size_t(m_nStride); }
    size_t Size() const { return size_t(m_nStride) * size_t(m_nHeight); }

    int m_nWidth;
    int m_nHeight;
    int m_nStride;
    std::unique_ptr<BYTE[]> m_bits;
};
