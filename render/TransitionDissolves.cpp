// Transition kinds that dissolve through tiles, patterns and shuffled orders: PatternDissolve,
// HalftoneDoors, RandomStreaks, BlockDissolve, RandomBlocks, RandomBars and RandomColumns.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/StepMaskCanvas.h"
#include "render/StepMaskRows.h"
#include "render/TransitionRenderer.h"

namespace {

// The tile of sheet 395 that is the even halftone.
constexpr int HalftoneTile = 31;
// The centre band of HalftoneDoors' second half, in delta mode, starts from no less than this.
constexpr double DoorsBandLowerBound = 0.0;
// The tile brushes are 8 x 8 bitmaps: their pattern repeats every 8 rows.
constexpr int PatternHeight = 8;
// BlockDissolve's cells form a tile of 20 x 20 that repeats over the mask.
constexpr int DissolveCells = 20;

int Edge(int i, int parts, int length)
{
    return Trunc(double(i) * length / parts);
}

// A brush selected into the DC for the life of the scope, then deleted.
class BrushScope {
public:
    BrushScope(HDC dc, HBRUSH brush)
        : m_hDC(dc)
        , m_hBrush(brush)
        , m_hPrevious(brush ? SelectObject(dc, brush) : nullptr)
    {
    }
    ~BrushScope()
    {
        if (!m_hBrush)
            return;
        SelectObject(m_hDC, m_hPrevious);
        DeleteObject(m_hBrush);
    }
    BrushScope(const BrushScope&) = delete;
    BrushScope& operator=(const BrushScope&) = delete;

private:
    HDC m_hDC;
    HBRUSH m_hBrush;
    HGDIOBJ m_hPrevious;
};

} // namespace

namespace {

// Rectangle(0, 0, w, h) in the selected brush and pen: with the stock black pen copied, the
// pattern over the mask and a one-pixel black frame, painted as such.
bool PatternFramed(const StepMaskCanvas& canvas);

void PatternWithFrame(const StepMaskCanvas& canvas)
{
    HDC dc = canvas.Dc();
    const int w = canvas.Width(), h = canvas.Height();
    if (!PatternFramed(canvas)) {
        Rectangle(dc, 0, 0, w, h);
        return;
    }
    PatBlt(dc, 0, 0, w, h, PATCOPY);
    canvas.Span(0, 0, w, 1, true);
    canvas.Span(0, h - 1, w, h, true);
    canvas.Span(0, 1, 1, h - 1, true);
    canvas.Span(w - 1, 1, w, h - 1, true);
}

// Whether PatternWithFrame paints the pattern and a frame as such.
bool PatternFramed(const StepMaskCanvas& canvas)
{
    HDC dc = canvas.Dc();
    return canvas.Width() >= 2 && canvas.Height() >= 2
        && GetCurrentObject(dc, OBJ_PEN) == GetStockObject(BLACK_PEN) && GetROP2(dc) == R2_COPYPEN;
}

// A mask whose first rows are those of the selected brush's pattern as PATCOPY paints them, read
// back from the mask itself; the pattern repeats every PatternHeight rows.
StepMaskRows PatternRows(const StepMaskCanvas& canvas)
{
    StepMaskRows rows(canvas.Width(), canvas.Height());
    const int count = std::min(PatternHeight, canvas.Height());
    PatBlt(canvas.Dc(), 0, 0, canvas.Width(), count, PATCOPY);
    rows.ReadRows(canvas.Dc(), count);
    return rows;
}

} // namespace

HBRUSH TransitionRenderer::MakeTileBrush(int tile) const
{
    if (!m_hPattern || !m_hTileSheet)
        return nullptr;
    HDC sheetDC = CreateCompatibleDC(nullptr);
    HDC patternDC = CreateCompatibleDC(nullptr);
    HGDIOBJ sheetPrevious = SelectObject(sheetDC, m_hTileSheet);
    HGDIOBJ patternPrevious = SelectObject(patternDC, m_hPattern);
    BitBlt(patternDC, 0, 0, 8, 8, sheetDC, (tile % 8) * 8, (tile / 8) * 8, SRCCOPY);
    SelectObject(sheetDC, sheetPrevious);
    SelectObject(patternDC, patternPrevious);
    DeleteDC(sheetDC);
    DeleteDC(patternDC);
    return CreatePatternBrush(m_hPattern);
}

BOOL TransitionRenderer::DrawPatternDissolve(const StepMaskCanvas& canvas)
{
    int tile = std::clamp(Trunc(double(m_nCurrentStep) * m_nTileCount / Parts()), 0, m_nTileCount - 1);
    HBRUSH brush = MakeTileBrush(tile);
    if (!brush)
        return FALSE;
    BrushScope scope(canvas.Dc(), brush);
    // The outline of the current pen falls outside the mask.
    Rectangle(canvas.Dc(), -1, -1, canvas.Width() + 1, canvas.Height() + 1);
    return TRUE;
}

BOOL TransitionRenderer::DrawHalftoneDoors(const StepMaskCanvas& canvas)
{
    HBRUSH brush = MakeTileBrush(HalftoneTile);
    if (!brush)
        return FALSE;
    BrushScope scope(canvas.Dc(), brush);
    const int w = canvas.Width(), h = canvas.Height(), k = m_nCurrentStep, l = m_nLastStep;
    const double f = w / Parts(), middle = Parts() / 2.0;
    const int firstHalf = int((int64_t(m_nStepCount) + 1) / 2);
    // The bands reach over the whole height: each is the columns [left, right) in its colour.
    StepMaskCanvas::Rects bands;
    auto centreBand = [&](double halfWidth, bool black) {
        StepMaskCanvas::AddBand(bands, Trunc(w / 2.0 - halfWidth), 0, Trunc(2 * halfWidth), h, black);
    };
    if (!m_bDeltaOnly) {
        if (k <= firstHalf)
            StepMaskCanvas::AddBand(bands, Trunc(f * k), 0, Trunc(w - 2 * f * k), h, false);
        else
            centreBand(f * (k - middle), true);
        if (!PatternFramed(canvas)) {
            PatternWithFrame(canvas);
            for (const StepMaskRows::Rect& band : bands)
                canvas.Span(band.left, band.top, band.right, band.bottom, band.black);
            return TRUE;
        }
        // The pattern inside a black frame, the band over it: the rows between the first and the
        // last repeat with the pattern.
        StepMaskRows rows = PatternRows(canvas);
        auto putBands = [&](int y) {
            for (const StepMaskRows::Rect& band : bands)
                rows.SetRun(y, band.left, band.right, band.black);
        };
        for (int y = 0; y < std::min(PatternHeight, h); ++y) {
            rows.SetRun(y, 0, 1, true);
            rows.SetRun(y, w - 1, w, true);
            putBands(y);
        }
        rows.RepeatRows(PatternHeight);
        for (int y : { 0, h - 1 }) {
            rows.FillRow(y, true);
            putBands(y);
        }
        rows.WriteTo(canvas.Dc());
        return TRUE;
    }
    if (k > firstHalf) {
        canvas.FillAll(false);
        centreBand(f * (k - middle), true);
        centreBand(f * std::max(l - middle, DoorsBandLowerBound), false);
        for (const StepMaskRows::Rect& band : bands)
            canvas.Span(band.left, band.top, band.right, band.bottom, band.black);
        return TRUE;
    }
    // White with the pattern between the doors of step l, the band of step k over it.
    StepMaskCanvas::AddBand(bands, Trunc(f * k), 0, Trunc(w - 2 * f * k), h, false);
    StepMaskRows rows = PatternRows(canvas);
    const int from = Trunc(l * f), to = Trunc(w - l * f);
    for (int y = 0; y < std::min(PatternHeight, h); ++y) {
        if (from < to) {
            rows.SetRun(y, 0, from, false);
            rows.SetRun(y, to, w, false);
        } else {
            rows.FillRow(y, false);
        }
        for (const StepMaskRows::Rect& band : bands)
            rows.SetRun(y, band.left, band.right, band.black);
    }
    rows.RepeatRows(PatternHeight);
    rows.WriteTo(canvas.Dc());
    return TRUE;
}

void TransitionRenderer::FitStreakOffsets(int columns)
{
    // New columns (all of them the first time) get a random start; the others keep theirs.
    size_t kept = m_bStreaksMade ? std::min(m_streakOffsets.size(), size_t(columns)) : 0;
    m_streakOffsets.resize(kept);
    while (m_streakOffsets.size() < size_t(columns))
        m_streakOffsets.push_back(LONG(int64_t(rand()) % (int64_t(m_nStepCount) + 1)));
    m_bStreaksMade = TRUE;
}

namespace {

// The streaks of the columns as a mask, each column black over the steps [from, to) after its
// start, wrapping at the bottom, for masks of at least a row a step. Runs begin and end at whole
// steps, so the rows fall into stretches alike: stretch j of `parts` is the rows
// [Trunc(j f), Trunc((j + 1) f)), the one past the last reaching the bottom, and each stretch is
// the one above with some columns turned to the other colour.
void StreakRows(
    const StepMaskCanvas& canvas, const std::vector<LONG>& offsets, int parts, int64_t from, int64_t to)
{
    const int w = canvas.Width(), h = canvas.Height(), columns = int(offsets.size());
    const double f = h / double(parts);
    std::vector<int> firstRows(size_t(parts) + 2);
    for (int j = 0; j <= parts; ++j)
        firstRows[size_t(j)] = Trunc(j * f);
    firstRows[size_t(parts) + 1] = h;
    // The pixels each stretch turns.
    StepMaskRows flips(w, parts + 1);
    const size_t stride = size_t(flips.Stride());
    std::memset(flips.RowBits(0), 0, stride * (size_t(parts) + 1));
    auto flip = [&](int64_t first, int64_t end, int left, int right) {
        first = std::max<int64_t>(first, 0);
        end = std::min<int64_t>(end, int64_t(parts) + 1);
        if (first >= end)
            return;
        flips.FlipRun(int(first), left, right);
        flips.FlipRun(int(end), left, right);
    };
    for (int i = 0, left = Edge(0, columns, w); i < columns; ++i) {
        const int right = Edge(i + 1, columns, w);
        const int64_t start = offsets[size_t(i)], a = start + from, b = start + to;
        if (a < b && left < right) {
            if (b <= parts) {
                flip(a, b, left, right);
            } else if (a >= parts) {
                flip(a - parts, b - parts, left, right);
            } else {
                flip(a, int64_t(parts) + 1, left, right);
                flip(0, std::min(b - parts, a), left, right);
            }
        }
        left = right;
    }
    StepMaskRows rows(w, h);
    std::vector<BYTE> current(stride, 0xFF);
    for (int j = 0; j <= parts; ++j) {
        const BYTE* turned = flips.RowBits(j);
        for (size_t b = 0; b < stride; ++b)
            current[b] ^= turned[b];
        const int top = firstRows[size_t(j)], bottom = firstRows[size_t(j) + 1];
        if (top < bottom) {
            std::memcpy(rows.RowBits(top), current.data(), stride);
            rows.RepeatRow(top, bottom);
        }
    }
    rows.WriteTo(canvas.Dc());
}

} // namespace

BOOL TransitionRenderer::DrawRandomStreaks(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const int columns = std::max(1, Nearest(w / 10.0));
    if (!m_bStreaksMade || m_streakOffsets.size() != size_t(columns))
        FitStreakOffsets(columns);
    const int first = m_bDeltaOnly ? m_nLastStep : 0;
    if (int64_t(m_nStepCount) + 1 <= h) {
        StreakRows(canvas, m_streakOffsets, m_nStepCount + 1, first, m_nCurrentStep);
        return TRUE;
    }
    const double parts = Parts(), f = h / parts;
    // A run covers the steps [from, to) after the column's start, wrapping at the bottom; the
    // runs of one column share no pixel, nor do the columns.
    StepMaskCanvas::Rects rects;
    auto run = [&](int x0, int x1, double from, double to) {
        if (from >= to)
            return;
        if (to <= parts) {
            StepMaskCanvas::AddSpan(rects, x0, Trunc(from * f), x1, Trunc(to * f), true);
        } else if (from >= parts) {
            StepMaskCanvas::AddSpan(rects, x0, Trunc((from - parts) * f), x1, Trunc((to - parts) * f), true);
        } else {
            StepMaskCanvas::AddSpan(rects, x0, Trunc(from * f), x1, h, true);
            StepMaskCanvas::AddSpan(rects, x0, 0, x1, Trunc((to - parts) * f), true);
        }
    };
    rects.reserve(size_t(columns) * 2);
    // Each column's right edge is the next one's left.
    for (int i = 0, left = Edge(0, columns, w); i < columns; ++i) {
        const int right = Edge(i + 1, columns, w);
        double start = m_streakOffsets[size_t(i)];
        run(left, right, start + first, start + m_nCurrentStep);
        left = right;
    }
    canvas.PaintRects(false, rects, true);
    return TRUE;
}

BOOL TransitionRenderer::DrawBlockDissolve(const StepMaskCanvas& canvas)
{
    m_nDissolveCellWidth = m_nDissolveCellHeight = 7;
    if (!m_bDissolveMade) {
        m_dissolveCells.clear();
        for (LONG row = 0; row < DissolveCells; ++row)
            for (LONG column = 0; column < DissolveCells; ++column)
                m_dissolveCells.push_back(row * 1000 + column);
        ShuffleIndexTable(m_dissolveCells);
        m_bDissolveMade = TRUE;
    }
    const int cells = DissolveCells * DissolveCells;
    auto count = [&](int step) { return std::clamp(Trunc(double(cells) * step / Parts()), 0, cells); };
    const int w = canvas.Width(), h = canvas.Height();
    const int tileWidth = DissolveCells * m_nDissolveCellWidth,
              tileHeight = DissolveCells * m_nDissolveCellHeight;
    // The square tile repeats over the mask. The pixel rows of one row of cells are alike: each
    // such row is composed once and copied across, then down its cells, then the tile down.
    bool black[DissolveCells][DissolveCells] = {};
    for (int i = m_bDeltaOnly ? count(m_nLastStep) : 0, last = count(m_nCurrentStep); i < last; ++i) {
        const LONG code = m_dissolveCells[size_t(i)], row = code % 1000, column = code / 1000;
        if (row >= 0 && row < DissolveCells && column >= 0 && column < DissolveCells)
            black[row][column] = true;
    }
    StepMaskRows rows(w, h);
    const int tileRows = std::min(tileHeight, h);
    for (int row = 0; row * m_nDissolveCellHeight < tileRows; ++row) {
        const int y = row * m_nDissolveCellHeight;
        rows.SetRun(y, 0, tileWidth, false);
        for (int column = 0; column < DissolveCells; ++column)
            if (black[row][column])
                rows.SetRun(y, column * m_nDissolveCellWidth, (column + 1) * m_nDissolveCellWidth, true);
        rows.RepeatAcross(y, tileWidth);
        rows.RepeatRow(y, std::min(y + m_nDissolveCellHeight, tileRows));
    }
    rows.RepeatRows(tileRows);
    rows.WriteTo(canvas.Dc());
    return TRUE;
}

BOOL TransitionRenderer::DrawRandomBlocks(const StepMaskCanvas& canvas)
{
    if (!m_bBlocksMade) {
        m_blockCells.clear();
        for (LONG column = 0; column < m_nBlockColumns; ++column)
            for (LONG row = 0; row < m_nBlockRows; ++row)
                m_blockCells.push_back(column * 1000 + row);
        ShuffleIndexTable(m_blockCells);
        m_bBlocksMade = TRUE;
    }
    const int cells = int(m_blockCells.size());
    auto count = [&](int step) { return std::clamp(Trunc(double(cells) * step / Parts()), 0, cells); };
    const int w = canvas.Width(), h = canvas.Height();
    StepMaskCanvas::Rects rects;
    for (int i = m_bDeltaOnly ? count(m_nLastStep) : 0, last = count(m_nCurrentStep); i < last; ++i) {
        LONG column = m_blockCells[size_t(i)] / 1000, row = m_blockCells[size_t(i)] % 1000;
        StepMaskCanvas::AddSpan(rects, Edge(column, m_nBlockColumns, w), Edge(row, m_nBlockRows, h),
            Edge(column + 1, m_nBlockColumns, w), Edge(row + 1, m_nBlockRows, h), true);
    }
    canvas.PaintRects(false, rects);
    return TRUE;
}

BOOL TransitionRenderer::DrawOrderedBars(
    const StepMaskCanvas& canvas, const std::vector<LONG>& order, bool vertical)
{
    if (order.size() != size_t(m_nStepCount) + 1)
        return FALSE;
    const int w = canvas.Width(), h = canvas.Height();
    const double f = (vertical ? w : h) / Parts();
    const int size = Nearest(f);
    StepMaskCanvas::Rects rects;
    for (int j = m_bDeltaOnly ? std::max(m_nLastStep, 0) : 0; j < m_nCurrentStep; ++j) {
        int at = Trunc(order[size_t(j)] * f);
        if (vertical)
            StepMaskCanvas::AddBand(rects, at, 0, size, h, true);
        else
            StepMaskCanvas::AddBand(rects, 0, at, w, size, true);
    }
    canvas.PaintRects(false, rects);
    return TRUE;
}

BOOL TransitionRenderer::DrawRandomBars(const StepMaskCanvas& canvas)
{
    return DrawOrderedBars(canvas, m_barOrder, false);
}

BOOL TransitionRenderer::DrawRandomColumns(const StepMaskCanvas& canvas)
{
    return DrawOrderedBars(canvas, m_columnOrder, true);
}
