// Writing runs of one colour into a row of 1-bit mask pixels: byte stretches set in a few stores, and
// runs laid left to right over a row already in the background, their end bytes made from the
// colours rather than read back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/win32.h"

// Bytes [from, to) of a row set to the value. Short stretches (a run's middle is often a byte or
// two) cost less in a few stores that may overlap than in a call out to memset.
inline void FillMaskBytes(BYTE* row, int from, int to, BYTE value)
{
    const int n = to - from;
    if (n >= 64) {
        std::memset(row + from, value, size_t(n));
    } else if (n >= 16) {
        BYTE wide[16];
        std::memset(wide, value, sizeof wide);
        BYTE* end = row + to - 16;
        for (BYTE* at = row + from; at < end; at += 16)
            std::memcpy(at, wide, 16);
        std::memcpy(end, wide, 16);
    } else if (n >= 8) {
        const uint64_t wide = uint64_t(value) * 0x0101010101010101ULL;
        std::memcpy(row + from, &wide, 8);
        std::memcpy(row + to - 8, &wide, 8);
    } else if (n >= 4) {
        const uint32_t wide = uint32_t(value) * 0x01010101U;
        std::memcpy(row + from, &wide, 4);
        std::memcpy(row + to - 4, &wide, 4);
    } else if (n > 0) {
        row[from] = value;
        row[from + n / 2] = value;
        row[to - 1] = value;
    }
}

// Runs of `colour` written in order from left to right into a row of `width` pixels that holds only
// `background`, each clipped to the row: only the last byte written can hold an earlier run's
// pixels.
class OrderedMaskRuns {
public:
    OrderedMaskRuns(BYTE* row, int width, BYTE colour, BYTE background)
        : m_row(row)
        , m_width(width)
        , m_colour(colour)
        , m_background(background)
        , m_lastValue(background)
    {
    }

    void Add(int x0, int x1)
    {
        const int left = std::max(x0, 0), right = std::min(x1, m_width);
        if (left >= right)
            return;
        const int first = left >> 3, last = (right - 1) >> 3;
        const BYTE firstMask = BYTE(0xFF >> (left & 7)), lastMask = BYTE(0xFF << (7 - ((right - 1) & 7)));
        if (first == last) {
            Merge(first, BYTE(firstMask & lastMask));
            return;
        }
        Merge(first, firstMask);
        FillMaskBytes(m_row, first + 1, last, m_colour);
        Merge(last, lastMask);
    }

private:
    void Merge(int index, BYTE mask)
    {
        BYTE value = index == m_lastIndex ? m_lastValue : m_background;
        value = BYTE((value & ~mask) | (m_colour & mask));
        m_row[index] = value;
        m_lastIndex = index;
        m_lastValue = value;
    }

    BYTE* m_row;
    int m_width;
    BYTE m_colour;
    BYTE m_background;
    int m_lastIndex = -1;
    BYTE m_lastValue;
};
