#include "render/StepMaskCanvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "render/MaskRowRuns.h"
#include "render/StepMaskBands.h"

namespace {

// The radial points of a pie lie this far out, so their direction is exact to well below a pixel.
constexpr double RadialReach = 1 << 24;

// The rows of a few discs in turn around one centre, the colours alternating from the background's:
// each row whose runs nest, or cover whole the runs before them, is written from the ends of the
// runs still seen; the others go to `other`.
struct NestedDiscs {
    static constexpr int Most = 6;
    StepMaskBands& composed;
    const FigureRun* const* runs;
    int count;
    int width;
    int height;
    BYTE background;

    template <int Count, class Other> void Rows(const Other& other) const
    {
        const BYTE colour = BYTE(~background);
        const int stride = composed.Stride();
        for (int y = 0; y < height; ++y) {
            // The runs still seen, each within the one before and of the other colour: a run
            // covers those within it, and one of the colour of the run it lies in adds nothing.
            int starts[Count], stops[Count];
            int inside = 0;
            bool nested = true;
            for (int i = 0; i < Count; ++i) {
                const FigureRun run = runs[i][y];
                if (run.x0 >= run.x1)
                    continue;
                while (inside > 0 && run.x0 <= starts[inside - 1] && stops[inside - 1] <= run.x1)
                    --inside;
                nested &= inside == 0 || (starts[inside - 1] <= run.x0 && run.x1 <= stops[inside - 1]);
                if (i % 2 == inside % 2) {
                    starts[inside] = run.x0;
                    stops[inside++] = run.x1;
                }
            }
            if (!nested) {
                other(y);
                continue;
            }
            BYTE* out = composed.Row(y);
            std::memset(out, background, size_t(stride));
            OrderedMaskRuns writer(out, width, colour, background);
            // Stretches from the outermost disc's start in, then from the innermost's end out.
            for (int i = 0; i + 1 < inside; i += 2)
                writer.Add(starts[i], starts[i + 1]);
            if (inside % 2 == 1)
                writer.Add(starts[inside - 1], stops[inside - 1]);
            for (int i = inside - 2 - inside % 2; i >= 0; i -= 2)
                writer.Add(stops[i + 1], stops[i]);
        }
    }

    // False for a count past Most.
    template <class Other> static bool ForCount(const NestedDiscs& discs, const Other& other)
    {
        switch (discs.count) {
        case 1:
            discs.Rows<1>(other);
            return true;
        case 2:
            discs.Rows<2>(other);
            return true;
        case 3:
            discs.Rows<3>(other);
            return true;
        case 4:
            discs.Rows<4>(other);
            return true;
        case 5:
            discs.Rows<5>(other);
            return true;
        case 6:
            discs.Rows<6>(other);
            return true;
        default:
            return false;
        }
    }
};

} // namespace

StepMaskCanvas::StepMaskCanvas(HDC dc, int width, int height)
    : m_hDC(dc)
    , m_nWidth(width)
    , m_nHeight(height)
    , m_hPreviousPen(GetCurrentObject(dc, OBJ_PEN))
    , m_hPreviousBrush(GetCurrentObject(dc, OBJ_BRUSH))
{
}

StepMaskCanvas::~StepMaskCanvas()
{
    Unclip();
    SelectObject(m_hDC, m_hPreviousPen);
    SelectObject(m_hDC, m_hPreviousBrush);
}

void StepMaskCanvas::FillAll(bool black) const
{
    PatBlt(m_hDC, 0, 0, m_nWidth, m_nHeight, black ? BLACKNESS : WHITENESS);
}

void StepMaskCanvas::Band(int x, int y, int width, int height, bool black) const
{
    PatBlt(m_hDC, x, y, width, height, black ? BLACKNESS : WHITENESS);
}

void StepMaskCanvas::Span(int left, int top, int right, int bottom, bool black) const
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_nWidth);
    bottom = std::min(bottom, m_nHeight);
    if (left < right && top < bottom)
        PatBlt(m_hDC, left, top, right - left, bottom - top, black ? BLACKNESS : WHITENESS);
}

void StepMaskCanvas::SpanOutside(const RECT& outer, const RECT& inner, bool black) const
{
    // The rows above and below the inner rectangle, then its sides on the rows between.
    const int middleTop = std::max(outer.top, inner.top), middleBottom = std::min(outer.bottom, inner.bottom);
    Span(outer.left, outer.top, outer.right, std::min(outer.bottom, inner.top), black);
    Span(outer.left, std::max(outer.top, inner.bottom), outer.right, outer.bottom, black);
    Span(outer.left, middleTop, std::min(outer.right, inner.left), middleBottom, black);
    Span(std::max(outer.left, inner.right), middleTop, outer.right, middleBottom, black);
}

void StepMaskCanvas::AddSpan(Rects& rects, int left, int top, int right, int bottom, bool black)
{
    if (left < right && top < bottom)
        rects.push_back(StepMaskRows::Rect { left, top, right, bottom, black });
}

void StepMaskCanvas::AddBand(Rects& rects, int x, int y, int width, int height, bool black)
{
    auto edges = [](int at, int extent, int& low, int& high) {
        int64_t far = int64_t(at) + extent;
        int64_t a = std::min<int64_t>(at, far), b = std::max<int64_t>(at, far);
        low = int(std::clamp<int64_t>(a, INT32_MIN, INT32_MAX));
        high = int(std::clamp<int64_t>(b, INT32_MIN, INT32_MAX));
    };
    int left, right, top, bottom;
    edges(x, width, left, right);
    edges(y, height, top, bottom);
    AddSpan(rects, left, top, right, bottom, black);
}

void StepMaskCanvas::PaintRects(bool blackBackground, const Rects& rects, bool disjoint) const
{
    // A few rectangles cost less painted one by one over a fill than a composed mask written at
    // once, which takes two passes over the mask: about as much as a fill and half a mask's height
    // of rectangle rows.
    int64_t rows = 0;
    for (const StepMaskRows::Rect& r : rects)
        rows += std::max(0, std::min(r.bottom, m_nHeight) - std::max(r.top, 0));
    if (rows <= int64_t(m_nHeight) / 2) {
        FillAll(blackBackground);
        for (const StepMaskRows::Rect& r : rects)
            Span(r.left, r.top, r.right, r.bottom, r.black);
        return;
    }
    StepMaskRows composed(m_nWidth, m_nHeight);
    if (disjoint)
        composed.PaintDisjoint(blackBackground, rects);
    else
        composed.Paint(blackBackground, rects);
    composed.WriteTo(m_hDC);
}

void StepMaskCanvas::PaintFigureRows(
    bool black, const std::vector<FigureRun>& shown, const std::vector<FigureRun>* hidden) const
{
    const BYTE colour = black ? 0x00 : 0xFF, background = BYTE(~colour);
    StepMaskBands bands(m_hDC, m_nWidth, m_nHeight);
    const size_t stride = size_t(bands.Stride()), rows = shown.size(),
                 hiddenRows = hidden ? hidden->size() : 0;
    for (int y = 0; y < m_nHeight; ++y) {
        BYTE* row = bands.Row(y);
        std::memset(row, background, stride);
        if (size_t(y) >= rows)
            continue;
        const FigureRun s = shown[size_t(y)];
        const FigureRun h = size_t(y) < hiddenRows ? (*hidden)[size_t(y)] : FigureRun { 0, 0 };
        const bool cut = h.x0 < h.x1;
        OrderedMaskRuns writer(row, m_nWidth, colour, background);
        writer.Add(s.x0, cut ? std::min(s.x1, h.x0) : s.x1);
        if (cut)
            writer.Add(std::max(s.x0, h.x1), s.x1);
    }
    bands.End();
}

void StepMaskCanvas::Select(bool blackBrush, bool blackPen) const
{
    SelectObject(m_hDC, GetStockObject(blackBrush ? BLACK_BRUSH : WHITE_BRUSH));
    SelectObject(m_hDC, GetStockObject(blackPen ? BLACK_PEN : WHITE_PEN));
}

void StepMaskCanvas::Polygon(const POINT* points, int count, bool blackBrush, bool blackPen) const
{
    Select(blackBrush, blackPen);
    ::Polygon(m_hDC, points, count);
}

void StepMaskCanvas::Disc(double centerX, double centerY, double radius, bool black) const
{
    int r = Nearest(radius);
    if (r <= 0)
        return;
    Select(black, black);
    int x = Trunc(centerX), y = Trunc(centerY);
    Ellipse(m_hDC, x - r, y - r, x + r, y + r);
}

bool StepMaskCanvas::FindDisc(
    double centerX, double centerY, double radius, bool black, DiscFigure& disc) const
{
    disc.black = black;
    const int r = Nearest(radius);
    if (r > 0)
        return DiscRows(Trunc(centerX), Trunc(centerY), r, m_nWidth, m_nHeight, disc.rows);
    disc.rows.assign(size_t(std::max(m_nHeight, 0)), FigureRun { 0, 0 });
    return true;
}

void StepMaskCanvas::PaintDiscs(bool blackBackground, const std::vector<DiscFigure>& discs) const
{
    StepMaskBands composed(m_hDC, m_nWidth, m_nHeight);
    // Each row from the ends of its stretches not of the background. Where each disc's run lies
    // within the one before and the colours alternate from the background's (discs around one
    // centre, the larger first), those ends are the discs' own; else they come from the colour of
    // each stretch between the discs' ends.
    const size_t count = discs.size();
    bool alternate = true;
    for (size_t i = 0; i < count; ++i)
        alternate &= discs[i].black == ((i % 2 == 0) != blackBackground);
    std::vector<int> ends(2 * count + 2), stretches(2 * count);
    std::vector<FigureRun> row(count);
    std::vector<const FigureRun*> rowsOf(count);
    for (size_t i = 0; i < count; ++i)
        rowsOf[i] = discs[i].rows.data();
    const BYTE backgroundByte = blackBackground ? 0x00 : 0xFF, colourByte = BYTE(~backgroundByte);
    // The row in the background, then the stretches between ends two by two in the other colour;
    // only the last byte written can hold an earlier stretch's pixels.
    auto write = [&](int y, const int* rowEnds, int n) {
        BYTE* out = composed.Row(y);
        std::memset(out, backgroundByte, size_t(composed.Stride()));
        OrderedMaskRuns writer(out, m_nWidth, colourByte, backgroundByte);
        for (int e = 0; e + 1 < n; e += 2)
            writer.Add(rowEnds[e], rowEnds[e + 1]);
    };
    // The ends of a row's stretches from the colour of each stretch between the discs' ends.
    auto stretchEnds = [&](int y) {
        for (size_t i = 0; i < count; ++i) {
            row[i] = rowsOf[i][y];
            stretches[2 * i] = row[i].x0;
            stretches[2 * i + 1] = row[i].x1;
        }
        std::sort(stretches.begin(), stretches.end());
        int n = 0;
        bool last = blackBackground;
        for (size_t e = 0; e + 1 < stretches.size(); ++e) {
            bool black = blackBackground;
            for (size_t i = 0; i < count; ++i)
                if (row[i].x0 <= stretches[e] && stretches[e] < row[i].x1)
                    black = discs[i].black;
            if (black != last && stretches[e] < stretches[e + 1]) {
                ends[size_t(n++)] = stretches[e];
                last = black;
            }
        }
        if (last != blackBackground)
            ends[size_t(n++)] = stretches.back();
        return n;
    };
    // Mostly the discs are a few around one centre, each row's runs nested: rows made by a loop
    // for their count.
    if (alternate && count >= 1 && count <= NestedDiscs::Most) {
        const FigureRun* const* runs = rowsOf.data();
        const NestedDiscs nested { composed, runs, int(count), m_nWidth, m_nHeight, backgroundByte };
        const bool whole
            = NestedDiscs::ForCount(nested, [&](int y) { write(y, ends.data(), stretchEnds(y)); });
        if (whole) {
            composed.End();
            return;
        }
    }
    for (int y = 0; y < m_nHeight; ++y) {
        int n = 0;
        size_t inside = 0;
        bool nested = alternate;
        for (size_t i = 0; i < count; ++i) {
            row[i] = rowsOf[i][y];
            if (row[i].x0 >= row[i].x1)
                continue;
            nested &= inside == i && (i == 0 || (row[i - 1].x0 <= row[i].x0 && row[i].x1 <= row[i - 1].x1));
            inside = i + 1;
        }
        if (!nested) {
            write(y, ends.data(), stretchEnds(y));
            continue;
        }
        for (size_t i = 0; i < inside; ++i)
            ends[size_t(n++)] = row[i].x0;
        for (size_t i = inside; i-- > 0;)
            ends[size_t(n++)] = row[i].x1;
        write(y, ends.data(), n);
    }
    composed.End();
}

void StepMaskCanvas::Pie(
    double centerX, double centerY, double radius, double angle, bool clockwise, bool black) const
{
    int r = Nearest(radius);
    if (r <= 0 || !(angle > 0.0))
        return;
    Select(black, black);
    // Whole-pixel centres and radii, so that the figures of successive steps nest.
    int x = Trunc(centerX), y = Trunc(centerY);
    if (angle >= 2 * std::numbers::pi) {
        Ellipse(m_hDC, x - r, y - r, x + r, y + r);
        return;
    }
    // Arcs run anticlockwise on the screen (y grows downward): from the 3 o'clock radius to the
    // end radius, or, for a clockwise sweep, from the end radius back to 3 o'clock.
    int startX = Trunc(x + RadialReach), startY = y;
    double dy = RadialReach * std::sin(angle);
    int endX = Trunc(x + RadialReach * std::cos(angle));
    int endY = Trunc(clockwise ? y + dy : y - dy);
    if (clockwise)
        ::Pie(m_hDC, x - r, y - r, x + r, y + r, endX, endY, startX, startY);
    else
        ::Pie(m_hDC, x - r, y - r, x + r, y + r, startX, startY, endX, endY);
}

void StepMaskCanvas::Skip(int left, int top, int right, int bottom) const
{
    if (left < right && top < bottom)
        ExcludeClipRect(m_hDC, left, top, right, bottom);
}

void StepMaskCanvas::Within(const RECT& rect) const
{
    IntersectClipRect(m_hDC, rect.left, rect.top, rect.right, rect.bottom);
}

void StepMaskCanvas::Unclip() const
{
    SelectClipRgn(m_hDC, nullptr);
}
