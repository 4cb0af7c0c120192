// Transition kinds made of bands and cells: Wipe, CellFill, Checkerboard, Blinds, SplitOpen,
// BarsFromEdges, Pinwheel and InterleavedStrips.
#include <algorithm>

#include "render/StepMaskCanvas.h"
#include "render/TransitionRenderer.h"

namespace {

// The Checkerboard cell is this part of the shorter side; an extra row and column cover the rest.
constexpr double CheckerboardCellFactor = 1.0 / 8.0;
constexpr double CheckerboardGridOffset = 1.0;

// The CellFill grid: 26 columns by 20 rows.
constexpr int CellColumns = 26;
constexpr int CellRows = 20;

// Edge i of `parts` equal parts of a length.
int Edge(int i, int parts, int length)
{
    // The end of part i is the start of part i + 1, so neighbours never leave a gap or overlap.
    // With 26 parts of 100 pixels, edges 1 and 2 are 3 and 7: widths differ by a pixel, but the
    // last edge is exactly the length.
    return Trunc(double(i) * length / parts);
}

} // namespace

// Draws the mask for the current step, black where the wipe has passed. In delta mode it holds
// just the stretch between the last step and this one. A direction outside 0 to 7 gives a white
// mask and FALSE.
BOOL TransitionRenderer::DrawWipe(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const double n1 = Parts();
    const int k = m_nCurrentStep, l = m_nLastStep, direction = m_nDirection;
    if (direction < 0 || direction > 7) {
        canvas.FillAll(false);
        return FALSE;
    }
    if (direction >= 4) {
        auto triangle = [&](int step, bool black) {
            // The legs grow to w + h, not to the longer side, because the slanted edge reaches the
            // opposite corner just then. With w = 300, h = 100 and half the steps done, e is 200,
            // so corners may lie outside the mask.
            double e = step * double(w + h) / n1;
            POINT corner[3];
            // The right angle sits in the corner the wipe starts from: bottom right, top right,
            // bottom left, then top left for direction 7.
            switch (direction) {
            case 4:
                corner[0] = { w, Trunc(h - e) }, corner[1] = { w, h }, corner[2] = { Trunc(w - e), h };
                break;
            case 5:
                corner[0] = { Trunc(w - e), 0 }, corner[1] = { w, 0 }, corner[2] = { w, Trunc(e) };
                break;
            case 6:
                corner[0] = { Trunc(e), h }, corner[1] = { 0, h }, corner[2] = { 0, Trunc(h - e) };
                break;
            default:
                corner[0] = { 0, Trunc(e) }, corner[1] = { 0, 0 }, corner[2] = { Trunc(e), 0 };
                break;
            }
            // The pen stays the DC's default, black, for both colours.
            canvas.Polygon(corner, 3, black, true);
        };
        canvas.FillAll(false);
        // The order matters in delta mode: the white triangle of the last step goes over the black
        // one of this step and leaves the diagonal strip between them.
        triangle(k, true);
        if (m_bDeltaOnly)
            triangle(l, false);
        return TRUE;
    }

    const bool across = direction == 0 || direction == 2;
    const int length = across ? w : h;
    auto position = [&](int step) { return Trunc(step * double(length) / n1); };
    // A band along the moving axis, full size along the other.
    auto band = [&](int from, int extent, bool black) {
        if (across)
            canvas.Band(from, 0, extent, h, black);
        else
            canvas.Band(0, from, w, extent, black);
    };
    const bool fromFarEdge = direction == 2 || direction == 3;
    // Truncated after the subtraction, so it is not always length - position(step): for length 100
    // and an eighth of the way, position gives 12 and this gives 87, a band of 13.
    auto farEdge = [&](int step) { return Trunc(length - step * double(length) / n1); };
    if (!m_bDeltaOnly) {
        canvas.FillAll(false);
        if (fromFarEdge)
            band(farEdge(k), length - farEdge(k), true);
        else
            band(0, position(k), true);
        return TRUE;
    }
    if (direction == 0 && !m_bBandInside) {
        canvas.FillAll(true);
        band(position(k), Trunc((l - k) * double(w) / n1) + 1, false);
        return TRUE;
    }
    // The band starts at the edge of step l and reaches one pixel past that of step k.
    canvas.FillAll(false);
    // Start and extent are truncated separately, and the added pixel keeps the band from falling
    // short. For length 100 in 8 parts, steps 1 to 2 start at 12 with 12.5 cut to 12, which ends
    // at 24, while step 2 lies at 25.
    int extent = Trunc((k - l) * double(length) / n1) + 1;
    if (fromFarEdge)
        band(farEdge(l) - extent, extent, true);
    else
        band(position(l), extent, true);
    return TRUE;
}

// Counts cells in fill order, turns the range of counts into at most one span per line, and paints
// the spans together.
BOOL TransitionRenderer::DrawCellFill(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height(), direction = m_nDirection;
    if (direction < 0 || direction > 3) {
        canvas.FillAll(false);
        return FALSE;
    }
    const int cells = CellColumns * CellRows;
    // Clamped so that a step outside the range cannot give a negative line or one past the grid.
    auto units = [&](int step) { return std::clamp(Trunc(double(cells) * step / Parts()), 0, cells); };
    // Directions 0 and 2 fill columns cell by cell, 1 and 3 rows; 2 and 3 from the far corner.
    const bool byColumns = direction % 2 == 0, fromFar = direction >= 2;
    const int lines = byColumns ? CellColumns : CellRows, cellsPerLine = byColumns ? CellRows : CellColumns;
    const int lineLength = byColumns ? w : h, cellLength = byColumns ? h : w;
    const int from = m_bDeltaOnly ? units(m_nLastStep) : 0, to = units(m_nCurrentStep);
    StepMaskCanvas::Rects rects;
    // The cells of one line between the two unit counts make one span.
    for (int line = from / cellsPerLine; line < lines && line * cellsPerLine < to; ++line) {
        int first = std::max(from - line * cellsPerLine, 0),
            last = std::min(to - line * cellsPerLine, cellsPerLine);
        // Happens when no cell was gained since the last step, as with both counts at 45.
        if (first >= last)
            continue;
        int index = fromFar ? lines - 1 - line : line;
        int lineStart = Edge(index, lines, lineLength), lineEnd = Edge(index + 1, lines, lineLength);
        // From the far corner, cells are counted back from the line's end, so first and last swap
        // roles: cells [15, 20) of 20 become [0, 5) from the near edge.
        int cellStart = fromFar ? Edge(cellsPerLine - last, cellsPerLine, cellLength)
                                : Edge(first, cellsPerLine, cellLength);
        int cellEnd = fromFar ? Edge(cellsPerLine - first, cellsPerLine, cellLength)
                              : Edge(last, cellsPerLine, cellLength);
        if (byColumns)
            StepMaskCanvas::AddSpan(rects, lineStart, cellStart, lineEnd, cellEnd, true);
        else
            StepMaskCanvas::AddSpan(rects, cellStart, lineStart, cellEnd, lineEnd, true);
    }
    canvas.PaintRects(false, rects);
    return TRUE;
}

int TransitionRenderer::CheckerboardCell(int width, int height)
{
    // The size is kept between steps so that successive deltas fit the same grid; it is worked out
    // again while m_bRectChanged is set. The minimum of 1 matters because the caller divides by
    // it. A 800 x 600 mask gives 75.
    if (!m_bCheckerboardSized || m_bRectChanged) {
        m_nCheckerboardCell = std::max(1, Trunc(std::min(width, height) * CheckerboardCellFactor + 0.5));
        m_bCheckerboardSized = TRUE;
    }
    return m_nCheckerboardCell;
}

BOOL TransitionRenderer::DrawCheckerboard(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const int s = CheckerboardCell(w, h);
    const int rows = Trunc(double(h) / s + CheckerboardGridOffset);
    const int columns = Trunc(double(w) / s + CheckerboardGridOffset);
    // A band grows to two cells: first over its own cell, then over the one beside it, which
    // closes the board.
    auto bandWidth = [&](int step) { return Trunc(step * 2.0 * s / Parts()); };
    const int reach = bandWidth(m_nCurrentStep);
    // Keeps the start from passing the reach if the last step is ahead of the current one; the
    // spans are then empty.
    const int from = m_bDeltaOnly ? std::min(bandWidth(m_nLastStep), reach) : 0;
    StepMaskCanvas::Rects rects;
    for (int r = 0; r <= rows; r += 2) {
        for (int c = 0; c <= columns; c += 2) {
            // Each pass handles two rows, the second shifted one cell left. With s = 75, from = 60
            // and reach = 90, the first row gets [60, 90) and [210, 240), the second [-15, 15) and
            // [135, 165).
            StepMaskCanvas::AddSpan(rects, c * s + from, r * s, c * s + reach, (r + 1) * s, true);
            StepMaskCanvas::AddSpan(
                rects, (c - 1) * s + from, (r + 1) * s, (c - 1) * s + reach, (r + 2) * s, true);
        }
    }
    canvas.PaintRects(false, rects);
    return TRUE;
}

BOOL TransitionRenderer::DrawBlinds(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height(), direction = m_nDirection;
    if (direction < 0 || direction > 3) {
        canvas.FillAll(false);
        return FALSE;
    }
    const bool vertical = direction == 0 || direction == 2;
    const double slat = double(vertical ? w : h) / m_nSlatCount;
    int fromStep = m_bDeltaOnly ? m_nLastStep : 0, toStep = m_nCurrentStep;
    // Ordered so that a step backwards still gives spans with from before to.
    if (fromStep > toStep)
        std::swap(fromStep, toStep);
    StepMaskCanvas::Rects rects;
    for (int i = 0; i < m_nSlatCount; ++i) {
        double base = i * slat;
        // Each slat is placed from its fractional base, so rounding does not add up over the
        // slats.
        int from = Trunc(base + fromStep * slat / Parts()), to = Trunc(base + toStep * slat / Parts());
        if (vertical)
            StepMaskCanvas::AddSpan(rects, from, 0, to, h, true);
        else
            StepMaskCanvas::AddSpan(rects, 0, from, w, to, true);
    }
    canvas.PaintRects(false, rects);
    return TRUE;
}

BOOL TransitionRenderer::DrawSplitOpen(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const double half = w / 2.0;
    // The distance opened on each side of the centre, half the width at the end.
    auto spread = [&](int step) { return step * double(w) / (2.0 * Parts()); };
    const double k = spread(m_nCurrentStep), l = spread(m_bDeltaOnly ? m_nLastStep : 0);
    StepMaskCanvas::Rects rects;
    // With w = 100 in 10 parts, steps 2 to 3 give spreads of 10 and 15, so the strips are [35, 40)
    // and [60, 65). Without progress no strip is added.
    if (k > l) {
        StepMaskCanvas::AddSpan(rects, Trunc(half - k), 0, Trunc(half - l), h, true);
        StepMaskCanvas::AddSpan(rects, Trunc(half + l), 0, Trunc(half + k), h, true);
    }
    canvas.PaintRects(false, rects);
    return TRUE;
}

BOOL TransitionRenderer::DrawBarsFromEdges(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    constexpr int Rows = 10, UnitsPerRow = 10;
    // Five pairs of ten units. The clamp keeps the pair at 4 or less, where the top and bottom
    // rows are the adjacent 4 and 5.
    auto units = [&](int step) { return std::clamp(Trunc(50.0 * step / Parts()), 0, 50); };
    // Unit u is the (u mod 10)th tenth of the uth pair of rows: from the left in the top row of the
    // pair, from the right in the bottom row.
    StepMaskCanvas::Rects rects;
    auto fillUnit = [&](int unit) {
        // Unit 23 is pair 2, tenth 3: with w = 200 it fills [60, 80) in row 2 and the mirrored
        // [120, 140) in row 7.
        int pair = unit / UnitsPerRow, tenth = unit % UnitsPerRow;
        int left = Edge(tenth, UnitsPerRow, w), right = Edge(tenth + 1, UnitsPerRow, w);
        int top = pair, bottom = Rows - 1 - pair;
        StepMaskCanvas::AddSpan(rects, left, Edge(top, Rows, h), right, Edge(top + 1, Rows, h), true);
        StepMaskCanvas::AddSpan(
            rects, w - right, Edge(bottom, Rows, h), w - left, Edge(bottom + 1, Rows, h), true);
    };
    for (int unit = m_bDeltaOnly ? units(m_nLastStep) : 0, last = units(m_nCurrentStep); unit < last; ++unit)
        fillUnit(unit);
    canvas.PaintRects(false, rects);
    return TRUE;
}

BOOL TransitionRenderer::DrawPinwheel(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const double n1 = Parts();
    const int k = m_nCurrentStep, l = m_bDeltaOnly ? m_nLastStep : 0;
    StepMaskCanvas::Rects rects;
    // The test of k against l leaves the list empty when there is nothing new to draw.
    for (int row = 0; k > l && row < m_nGridRows; ++row) {
        for (int column = 0; column < m_nGridColumns; ++column) {
            int x0 = Edge(column, m_nGridColumns, w), x1 = Edge(column + 1, m_nGridColumns, w);
            int y0 = Edge(row, m_nGridRows, h), y1 = Edge(row + 1, m_nGridRows, h);
            double xm = (x0 + x1) / 2.0, ym = (y0 + y1) / 2.0;
            int xc = Trunc(xm), yc = Trunc(ym);
            // The reach is signed: negative values move from the right or bottom edge back to the
            // centre. Those spans therefore put step k before step l to keep their edges in order.
            auto at = [&](double start, double reach, int step) { return Trunc(start + step * reach / n1); };
            // Top-left from the top edge down, top-right from the right edge leftward, bottom-left
            // from the left edge rightward, bottom-right from the bottom edge up.
            StepMaskCanvas::AddSpan(rects, x0, at(y0, ym - y0, l), xc, at(y0, ym - y0, k), true);
            // At the last part the edge lands on Trunc(xm), which is xc, so this quadrant meets
            // the one to its left without a gap even in cells of odd width.
            StepMaskCanvas::AddSpan(rects, at(x1, xm - x1, k), y0, at(x1, xm - x1, l), yc, true);
            StepMaskCanvas::AddSpan(rects, at(x0, xm - x0, l), yc, at(x0, xm - x0, k), y1, true);
            StepMaskCanvas::AddSpan(rects, xc, at(y1, ym - y1, k), x1, at(y1, ym - y1, l), true);
        }
    }
    canvas.PaintRects(false, rects);
    return TRUE;
}

BOOL TransitionRenderer::DrawInterleavedStrips(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height(), n = m_nStepCount;
    const double f = w / Parts();
    const int stripWidth = Nearest(f);
    StepMaskCanvas::Rects rects;
    if (stripWidth <= 0) {
        canvas.FillAll(false);
        return TRUE;
    }
    // Strips 0, 2, 4 ... up to the last even index, then the odd ones from the highest down to 1.
    const int evens = n / 2 + 1;
    const int highestOdd = n % 2 ? n : n - 1;
    // For n = 7 the order is 0, 2, 4, 6, 7, 5, 3, 1; for n = 8 it is 0, 2, 4, 6, 8, 7, 5, 3, 1.
    // Each strip from 0 to n comes up once.
    auto strip = [&](int j) { return j < evens ? 2 * j : highestOdd - 2 * (j - evens); };
    // Position and width are rounded separately, so neighbouring strips can share a pixel column;
    // these rectangles must not be painted as disjoint.
    for (int j = m_bDeltaOnly ? std::max(m_nLastStep, 0) : 0; j < m_nCurrentStep; ++j)
        StepMaskCanvas::AddBand(rects, Trunc(strip(j) * f), 0, stripWidth, h, true);
    canvas.PaintRects(false, rects);
    return TRUE;
}
