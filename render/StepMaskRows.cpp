#include "render/StepMaskRows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "render/MaskRowRuns.h"

StepMaskRows::StepMaskRows(int width, int height)
    : m_nWidth(std::max(width, 0))
    , m_nHeight(std::max(height, 0))
    , m_nStride((m_nWidth + 15) / 16 * 2)
    , m_bits(new BYTE[Size()])
{
}

void StepMaskRows::SetRun(int y, int left, int right, bool black)
{
    left = std::max(left, 0);
    right = std::min(right, m_nWidth);
    if (y < 0 || y >= m_nHeight || left >= right)
        return;
    BYTE* row = Row(y);
    const BYTE value = black ? 0x00 : 0xFF;
    const int first = left >> 3, last = (right - 1) >> 3;
    BYTE firstMask = BYTE(0xFF >> (left & 7)), lastMask = BYTE(0xFF << (7 - ((right - 1) & 7)));
    if (first == last) {
        firstMask &= lastMask;
        row[first] = BYTE((row[first] & ~firstMask) | (value & firstMask));
        return;
    }
    row[first] = BYTE((row[first] & ~firstMask) | (value & firstMask));
    row[last] = BYTE((row[last] & ~lastMask) | (value & lastMask));
    FillMaskBytes(row, first + 1, last, value);
}

void StepMaskRows::SetBlock(int left, int top, int right, int bottom, bool black)
{
    left = std::max(left, 0);
    right = std::min(right, m_nWidth);
    top = std::max(top, 0);
    bottom = std::min(bottom, m_nHeight);
    if (top >= bottom || left >= right)
        return;
    const BYTE value = black ? 0x00 : 0xFF;
    const int first = left >> 3, last = (right - 1) >> 3;
    BYTE firstMask = BYTE(0xFF >> (left & 7)), lastMask = BYTE(0xFF << (7 - ((right - 1) & 7)));
    BYTE* at = Row(top) + first;
    const size_t stride = size_t(m_nStride);
    auto merge = [value](BYTE& byte, BYTE mask) { byte = BYTE((byte & ~mask) | (value & mask)); };
    // Narrow blocks (a byte or two a row) are the common case: each its own loop.
    if (first == last) {
        firstMask &= lastMask;
        for (int y = top; y < bottom; ++y, at += stride)
            merge(at[0], firstMask);
        return;
    }
    const size_t middle = size_t(last - first - 1);
    for (int y = top; y < bottom; ++y, at += stride) {
        merge(at[0], firstMask);
        merge(at[middle + 1], lastMask);
        FillMaskBytes(at, 1, int(middle) + 1, value);
    }
}

void StepMaskRows::RepeatRow(int from, int to)
{
    if (from < 0 || from >= m_nHeight)
        return;
    to = std::min(to, m_nHeight);
    // Rows lie one after another: copies of ever more of them.
    for (int done = 1; from + done < to; done *= 2)
        std::memcpy(
            Row(from + done), Row(from), size_t(std::min(done, to - from - done)) * size_t(m_nStride));
}

void StepMaskRows::Paint(bool blackBackground, const std::vector<Rect>& rects)
{
    // Rows where the set of rectangles crossing them changes.
    std::vector<int> edges { 0, m_nHeight };
    for (const Rect& r : rects) {
        if (r.left >= r.right || r.top >= r.bottom)
            continue;
        edges.push_back(std::clamp(r.top, 0, m_nHeight));
        edges.push_back(std::clamp(r.bottom, 0, m_nHeight));
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const int top = edges[i], bottom = edges[i + 1];
        FillRow(top, blackBackground);
        for (const Rect& r : rects)
            if (r.top <= top && r.bottom > top)
                SetRun(top, r.left, r.right, r.black);
        RepeatRow(top, bottom);
    }
}

void StepMaskRows::PaintDisjoint(bool blackBackground, const std::vector<Rect>& rects)
{
    if (m_nHeight == 0)
        return;
    // The rectangles on the mask, and the rows where one begins or ends, each once: each such row
    // starts a stretch of rows alike.
    std::vector<Rect> kept;
    kept.reserve(rects.size());
    std::vector<uint64_t> seen(size_t(m_nHeight) / 64 + 1, 0);
    std::vector<int> firstRows { 0 };
    seen[0] = 1;
    auto mark = [&](int y) {
        uint64_t& word = seen[size_t(y) / 64];
        const uint64_t bit = uint64_t(1) << (y % 64);
        if (!(word & bit) && y < m_nHeight)
            firstRows.push_back(y);
        word |= bit;
    };
    for (const Rect& r : rects) {
        const int top = std::max(r.top, 0), bottom = std::min(r.bottom, m_nHeight);
        if (r.left >= r.right || top >= bottom || r.right <= 0 || r.left >= m_nWidth)
            continue;
        kept.push_back(Rect { r.left, top, r.right, bottom, r.black });
        mark(top);
        mark(bottom);
    }
    std::sort(firstRows.begin(), firstRows.end());
    // Each stretch's number at its first row; only those rows are read.
    const size_t stretches = firstRows.size();
    std::unique_ptr<uint32_t[]> stretchOf(new uint32_t[size_t(m_nHeight)]);
    for (size_t i = 0; i < stretches; ++i)
        stretchOf[size_t(firstRows[i])] = uint32_t(i);
    // Events by stretch, counted into place: endings before beginnings, so that a rectangle may
    // begin where another ended.
    struct Event {
        int left, right;
        bool black;
    };
    std::vector<uint32_t> start(2 * stretches + 1, 0);
    auto slot = [&](int y, bool begins) { return size_t(stretchOf[size_t(y)]) * 2 + (begins ? 1 : 0); };
    for (const Rect& r : kept) {
        ++start[slot(r.top, true) + 1];
        if (r.bottom < m_nHeight)
            ++start[slot(r.bottom, false) + 1];
    }
    // A running sum, not one read back from the slot just written.
    uint32_t sum = 0;
    for (uint32_t& count : start)
        count = sum += count;
    std::vector<Event> events(start.back());
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (const Rect& r : kept) {
        events[next[slot(r.top, true)]++] = Event { r.left, r.right, r.black };
        if (r.bottom < m_nHeight)
            events[next[slot(r.bottom, false)]++] = Event { r.left, r.right, blackBackground };
    }
    // Each stretch's first row is the one above with its events put in; the rows after it, and
    // the next stretch's first before its events, are copies.
    FillRow(0, blackBackground);
    for (size_t i = 0; i < stretches; ++i) {
        const int y = firstRows[i];
        for (uint32_t e = start[2 * i]; e < start[2 * i + 2]; ++e)
            SetRun(y, events[e].left, events[e].right, events[e].black);
        RepeatRow(y, (i + 1 < stretches ? firstRows[i + 1] : m_nHeight) + 1);
    }
}

void StepMaskRows::RepeatTile(int period)
{
    if (period <= 0)
        return;
    const int rows = std::min(period, m_nHeight);
    for (int y = 0; y < rows; ++y)
        RepeatAcross(y, period);
    RepeatRows(rows);
}

void StepMaskRows::RepeatAcross(int y, int period)
{
    if (period <= 0 || period >= m_nWidth || y < 0 || y >= m_nHeight)
        return;
    const int bytes = (m_nWidth + 7) / 8, whole = period / 8, shift = period % 8;
    BYTE* row = Row(y);
    // The pixels of the byte that holds the period's end (the first of the period's pixels, past
    // the width ones cleared on writing), then whole bytes from pixels one period back.
    if (shift != 0)
        row[whole] = BYTE((row[whole] & (0xFF << (8 - shift))) | (row[0] >> shift));
    // Bytes repeat every `cycle` bytes, a whole number of periods: shifted bytes up to there, then
    // copies of ever longer stretches.
    const int cycle = std::min(period / std::gcd(period, 8), bytes);
    if (shift == 0) {
        for (int b = whole; b < cycle; ++b)
            row[b] = row[b - whole];
    } else {
        for (int b = whole + 1; b < cycle; ++b)
            row[b] = BYTE(row[b - whole - 1] << (8 - shift) | row[b - whole] >> shift);
    }
    for (int done = cycle; done < bytes; done *= 2)
        std::memcpy(row + done, row, size_t(std::min(done, bytes - done)));
    // The padding past the width stays clear.
    if (m_nWidth % 8)
        row[bytes - 1] &= BYTE(0xFF << (8 - m_nWidth % 8));
}

void StepMaskRows::RepeatRows(int period)
{
    if (period <= 0)
        return;
    // Rows below repeat the first `period`, copied in ever longer stretches.
    for (int done = period; done < m_nHeight; done *= 2)
        std::memcpy(Row(done), Row(0), size_t(std::min(done, m_nHeight - done)) * size_t(m_nStride));
}

void StepMaskRows::ReadRows(HDC dc, int count)
{
    HBITMAP bitmap = HBITMAP(GetCurrentObject(dc, OBJ_BITMAP));
    count = std::clamp(count, 0, m_nHeight);
    if (bitmap && count > 0)
        GetBitmapBits(bitmap, LONG(size_t(count) * size_t(m_nStride)), m_bits.get());
}

void StepMaskRows::WriteTo(HDC dc)
{
    HBITMAP bitmap = HBITMAP(GetCurrentObject(dc, OBJ_BITMAP));
    if (!bitmap || Size() == 0)
        return;
    const int bytes = (m_nWidth + 7) / 8;
    const BYTE tail = BYTE(0xFF << ((8 - m_nWidth % 8) % 8));
    if (tail != 0xFF || bytes < m_nStride) {
        for (int y = 0; y < m_nHeight; ++y) {
            BYTE* row = Row(y);
            row[bytes - 1] &= tail;
            std::memset(row + bytes, 0, size_t(m_nStride - bytes));
        }
    }
    SetBitmapBits(bitmap, DWORD(Size()), m_bits.get());
}
