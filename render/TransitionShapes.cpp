// Transition kinds made of figures around the centre: BoxGrid, CircleIn, CircleOut, BoxIn, BoxOut,
// DiamondIn, DiamondOut, Ripple, SpiralSweep and ClockSweep. In delta mode a kind draws its figure
// of step k and then that of step l in the opposite colour, so only what changed is black.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

#include "render/StepMaskCanvas.h"
#include "render/TransitionRenderer.h"

namespace {

// Added to the radius step of the circles and ripples, so that the last figure covers the corners.
constexpr double RadiusMargin = 1.0;
// The Ripple rings lie these many radius steps outside the innermost disc.
constexpr double RippleRings[] = { 2.0, 1.5, 1.0, 0.5 };
// The sweeps reach this far beyond the half diagonal.
constexpr double SweepMargin = 2.0;

double HalfDiagonal(int w, int h)
{
    return std::sqrt(double(w) * w + double(h) * h) / 2.0;
}

struct DiamondCorners {
    POINT points[4];
};

DiamondCorners CornersOf(const StepMaskCanvas& canvas, double halfWidth, double halfHeight)
{
    double cx = canvas.Width() / 2.0, cy = canvas.Height() / 2.0;
    return DiamondCorners { { { Trunc(cx), Trunc(cy - halfHeight) }, { Trunc(cx + halfWidth), Trunc(cy) },
        { Trunc(cx), Trunc(cy + halfHeight) }, { Trunc(cx - halfWidth), Trunc(cy) } } };
}

void Diamond(const StepMaskCanvas& canvas, double halfWidth, double halfHeight, bool black)
{
    DiamondCorners corners = CornersOf(canvas, halfWidth, halfHeight);
    canvas.Polygon(corners.points, 4, black, black);
}

// Whether the arc of a pie of the radius around the centre (both taken to whole pixels, as
// StepMaskCanvas::Pie draws it) lies outside the mask, and its chords and pixels too.
bool ArcOutside(int width, int height, double centerX, double centerY, double radius)
{
    const int r = Nearest(radius), x = Trunc(centerX), y = Trunc(centerY);
    if (r < 16 || r > 100000)
        return false;
    // The arc runs around the centre of the pie's box (half a pixel up and left) at r - 1/2, its
    // chords at most `sag` inside; its pixels lie within 1.21 of them (a rounded point within
    // 0.71, a line's pixel within 0.5 of the line). None may reach a mask pixel's centre.
    const double cx = x - 0.5, cy = y - 0.5, arc = r - 0.5;
    const double sag = std::max(arc * 3e-7, 1.25 / arc);
    double farthest = 0;
    for (double px : { 0.0, width - 1.0 })
        for (double py : { 0.0, height - 1.0 })
            farthest = std::max(farthest, std::hypot(px - cx, py - cy));
    return arc - sag - 1.25 > farthest;
}

// The box around the pixels in which two pies of the same radius around the centre, from the
// 3 o'clock radius over the two angles, can differ: the wedge between their end radii, widened by
// a margin for the radii's pixels. False when their arcs come near the mask, where the arcs' own
// points may differ.
bool SweepChange(int width, int height, double centerX, double centerY, double radius, double angle0,
    double angle1, bool clockwise, RECT& box)
{
    constexpr double Margin = 3;
    const int r = Nearest(radius), x = Trunc(centerX), y = Trunc(centerY);
    if (!ArcOutside(width, height, centerX, centerY, radius))
        return false;
    const double from = std::min(angle0, angle1), to = std::max(angle0, angle1), reach = r + Margin;
    double left = x, right = x, top = y, bottom = y;
    auto add = [&](double angle) {
        const double px = x + reach * std::cos(angle), dy = reach * std::sin(angle);
        const double py = clockwise ? y + dy : y - dy;
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
    };
    add(from);
    add(to);
    for (int quarter = 0; quarter <= 8; ++quarter)
        if (quarter * std::numbers::pi / 2 > from && quarter * std::numbers::pi / 2 < to)
            add(quarter * std::numbers::pi / 2);
    box = RECT { std::max(0, Trunc(std::floor(left - Margin))), std::max(0, Trunc(std::floor(top - Margin))),
        std::min(width, Trunc(std::ceil(right + Margin)) + 1),
        std::min(height, Trunc(std::ceil(bottom + Margin)) + 1) };
    return true;
}

// The rows of a pie whose arc lies outside the mask (ArcOutside) that its radii may reach, with a
// margin for their pixels: [top, bottom). Every other row of the mask crosses only the arc's
// edges, all beyond the mask's sides, so it lies wholly inside the pie or wholly outside, as the
// point straight above or below the centre does.
struct RadiusRows {
    int top;
    int bottom;
    bool aboveInside;
    bool belowInside;
};

RadiusRows RowsOfRadii(double centerY, double radius, double angle, bool clockwise)
{
    constexpr double Margin = 3;
    // The end radius reaches the arc, r - 1/2 from a point half a pixel off the centre.
    const double y = Trunc(centerY), dy = Nearest(radius) * std::sin(angle);
    const double end = clockwise ? y + dy : y - dy;
    // Straight down lies a quarter turn along a clockwise sweep, three quarters along the other.
    const double down = clockwise ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
    const double up = clockwise ? 3 * std::numbers::pi / 2 : std::numbers::pi / 2;
    return RadiusRows { Trunc(std::floor(std::min(y, end) - Margin)),
        Trunc(std::ceil(std::max(y, end) + Margin)) + 1, angle > up, angle > down };
}

// A pie whose arc lies outside the mask, within the box: the box's rows its radii cannot reach
// as a span each where the pie covers them, the rest as the pie. Leaves the DC unclipped.
void OutsideArcPie(const StepMaskCanvas& canvas, const RECT& box, double centerX, double centerY,
    double radius, double angle, bool clockwise, bool black)
{
    const RadiusRows rows = RowsOfRadii(centerY, radius, angle, clockwise);
    const int top = std::clamp(rows.top, int(box.top), int(box.bottom));
    const int bottom = std::clamp(rows.bottom, top, int(box.bottom));
    if (rows.aboveInside)
        canvas.Span(box.left, box.top, box.right, top, black);
    if (rows.belowInside)
        canvas.Span(box.left, bottom, box.right, box.bottom, black);
    if (top < bottom) {
        canvas.Within(RECT { box.left, top, box.right, bottom });
        canvas.Pie(centerX, centerY, radius, angle, clockwise, black);
        canvas.Unclip();
    }
}

} // namespace

BOOL TransitionRenderer::DrawBoxGrid(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    constexpr int Cells = 4;
    StepMaskCanvas::Rects rects;
    auto boxes = [&](int step, bool black) {
        double part = step / (2.0 * Parts());
        for (int row = 0; row < Cells; ++row) {
            for (int column = 0; column < Cells; ++column) {
                double x0 = Trunc(double(column) * w / Cells), x1 = Trunc(double(column + 1) * w / Cells);
                double y0 = Trunc(double(row) * h / Cells), y1 = Trunc(double(row + 1) * h / Cells);
                double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
                double hx = (x1 - x0) * part, hy = (y1 - y0) * part;
                StepMaskCanvas::AddSpan(
                    rects, Trunc(cx - hx), Trunc(cy - hy), Trunc(cx + hx), Trunc(cy + hy), black);
            }
        }
    };
    boxes(m_nCurrentStep, true);
    if (m_bDeltaOnly)
        boxes(m_nLastStep, false);
    canvas.PaintRects(false, rects);
    return TRUE;
}

// The discs are found row by row and composed at once where they can be; else drawn one by one.
BOOL TransitionRenderer::DrawCircleIn(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const double g = HalfDiagonal(w, h) / Parts() + RadiusMargin, cx = w / 2.0, cy = h / 2.0;
    const double k = (Parts() - m_nCurrentStep) * g, l = (Parts() - m_nLastStep) * g;
    std::vector<StepMaskCanvas::DiscFigure> discs(m_bDeltaOnly ? 2 : 1);
    if (!m_bDeltaOnly) {
        if (canvas.FindDisc(cx, cy, k, false, discs[0])) {
            canvas.PaintDiscs(true, discs);
            return TRUE;
        }
        canvas.FillAll(true);
        canvas.Disc(cx, cy, k, false);
        return TRUE;
    }
    if (canvas.FindDisc(cx, cy, l, true, discs[0]) && canvas.FindDisc(cx, cy, k, false, discs[1])) {
        canvas.PaintDiscs(false, discs);
        return TRUE;
    }
    canvas.FillAll(false);
    canvas.Disc(cx, cy, l, true);
    canvas.Disc(cx, cy, k, false);
    return TRUE;
}

BOOL TransitionRenderer::DrawCircleOut(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const double g = HalfDiagonal(w, h) / Parts() + RadiusMargin, cx = w / 2.0, cy = h / 2.0;
    const double k = m_nCurrentStep * g, l = m_nLastStep * g;
    std::vector<StepMaskCanvas::DiscFigure> discs(m_bDeltaOnly ? 2 : 1);
    if (canvas.FindDisc(cx, cy, k, true, discs[0])
        && (!m_bDeltaOnly || canvas.FindDisc(cx, cy, l, false, discs[1]))) {
        canvas.PaintDiscs(false, discs);
        return TRUE;
    }
    canvas.FillAll(false);
    canvas.Disc(cx, cy, k, true);
    if (m_bDeltaOnly)
        canvas.Disc(cx, cy, l, false);
    return TRUE;
}

BOOL TransitionRenderer::DrawBoxIn(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const double ax = w / (2.0 * Parts()), ay = h / (2.0 * Parts());
    auto edges = [&](int step) {
        return RECT { Trunc(step * ax), Trunc(step * ay), Trunc(w - step * ax), Trunc(h - step * ay) };
    };
    if (!m_bDeltaOnly) {
        canvas.FillAll(true);
        RECT box = edges(m_nCurrentStep);
        canvas.Span(box.left, box.top, box.right, box.bottom, false);
        return TRUE;
    }
    // The box of step l in black, that of step k in white over it: what changed is black.
    canvas.FillAll(false);
    canvas.SpanOutside(edges(m_nLastStep), edges(m_nCurrentStep), true);
    return TRUE;
}

BOOL TransitionRenderer::DrawBoxOut(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const double ax = w / (2.0 * Parts()), ay = h / (2.0 * Parts());
    auto edges = [&](int step) {
        return RECT { Trunc(w / 2.0 - step * ax), Trunc(h / 2.0 - step * ay), Trunc(w / 2.0 + step * ax),
            Trunc(h / 2.0 + step * ay) };
    };
    canvas.FillAll(false);
    RECT box = edges(m_nCurrentStep);
    // In delta mode the box of step l in white over that of step k: what changed is black.
    if (m_bDeltaOnly)
        canvas.SpanOutside(box, edges(m_nLastStep), true);
    else
        canvas.Span(box.left, box.top, box.right, box.bottom, true);
    return TRUE;
}

bool TransitionRenderer::DiamondRowsOf(
    const StepMaskCanvas& canvas, int step, double halfWidth, double halfHeight, std::vector<FigureRun>& rows)
{
    KeptFigure& kept = m_keptDiamond;
    if (kept.kind == m_nKind && kept.width == canvas.Width() && kept.height == canvas.Height()
        && kept.steps == m_nStepCount && kept.step == step) {
        rows.swap(kept.rows);
        kept.step = -1;
        return true;
    }
    DiamondCorners corners = CornersOf(canvas, halfWidth, halfHeight);
    return FigureRows(corners.points, 4, canvas.Width(), canvas.Height(), rows);
}

void TransitionRenderer::KeepDiamondRows(const StepMaskCanvas& canvas, int step, std::vector<FigureRun>& rows)
{
    m_keptDiamond.kind = m_nKind;
    m_keptDiamond.width = canvas.Width();
    m_keptDiamond.height = canvas.Height();
    m_keptDiamond.steps = m_nStepCount;
    m_keptDiamond.step = step;
    m_keptDiamond.rows.swap(rows);
}

// The diamonds are composed from their runs, one a row, each row written once; figures that are
// not one run a row are drawn as polygons.
BOOL TransitionRenderer::DrawDiamondIn(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    auto halfWidth = [&](int step) { return w - step * double(w) / Parts(); };
    auto halfHeight = [&](int step) { return h - step * double(h) / Parts(); };
    const int k = m_nCurrentStep, l = m_nLastStep;
    std::vector<FigureRun> current, last;
    if (DiamondRowsOf(canvas, k, halfWidth(k), halfHeight(k), current)) {
        if (!m_bDeltaOnly) {
            canvas.PaintFigureRows(false, current, nullptr);
            KeepDiamondRows(canvas, k, current);
            return TRUE;
        }
        if (DiamondRowsOf(canvas, l, halfWidth(l), halfHeight(l), last)) {
            canvas.PaintFigureRows(true, last, &current);
            KeepDiamondRows(canvas, k, current);
            return TRUE;
        }
    }
    if (!m_bDeltaOnly) {
        canvas.FillAll(true);
        Diamond(canvas, halfWidth(k), halfHeight(k), false);
        return TRUE;
    }
    canvas.FillAll(false);
    Diamond(canvas, halfWidth(l), halfHeight(l), true);
    Diamond(canvas, halfWidth(k), halfHeight(k), false);
    return TRUE;
}

BOOL TransitionRenderer::DrawDiamondOut(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const int k = m_nCurrentStep, l = m_nLastStep;
    auto halfWidth = [&](int step) { return step * double(w) / Parts(); };
    auto halfHeight = [&](int step) { return step * double(h) / Parts(); };
    // The figure of step 0 is empty, not a dot.
    auto rows = [&](int step, std::vector<FigureRun>& runs) {
        if (step > 0)
            return DiamondRowsOf(canvas, step, halfWidth(step), halfHeight(step), runs);
        runs.assign(size_t(h), FigureRun { 0, 0 });
        return true;
    };
    std::vector<FigureRun> current, last;
    if (rows(k, current) && (!m_bDeltaOnly || rows(l, last))) {
        canvas.PaintFigureRows(true, current, m_bDeltaOnly ? &last : nullptr);
        KeepDiamondRows(canvas, k, current);
        return TRUE;
    }
    auto diamond = [&](int step, bool black) {
        if (step > 0)
            Diamond(canvas, halfWidth(step), halfHeight(step), black);
    };
    canvas.FillAll(false);
    diamond(k, true);
    if (m_bDeltaOnly)
        diamond(l, false);
    return TRUE;
}

BOOL TransitionRenderer::DrawRipple(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const double g = HalfDiagonal(w, h) / Parts() + RadiusMargin, cx = w / 2.0, cy = h / 2.0;
    const double r = m_nCurrentStep * g;
    // From the outermost disc in, alternating black and white.
    double radii[std::size(RippleRings) + 1];
    for (size_t i = 0; i < std::size(RippleRings); ++i)
        radii[i] = r + RippleRings[i] * g;
    radii[std::size(RippleRings)] = r;
    std::vector<StepMaskCanvas::DiscFigure> discs(std::size(radii));
    bool found = true;
    for (size_t i = 0; i < std::size(radii) && found; ++i)
        found = canvas.FindDisc(cx, cy, radii[i], i % 2 == 0, discs[i]);
    if (found) {
        canvas.PaintDiscs(false, discs);
        return TRUE;
    }
    canvas.FillAll(false);
    for (size_t i = 0; i < std::size(radii); ++i)
        canvas.Disc(cx, cy, radii[i], i % 2 == 0);
    return TRUE;
}

BOOL TransitionRenderer::DrawSweep(const StepMaskCanvas& canvas, bool growing)
{
    const int w = canvas.Width(), h = canvas.Height();
    if (m_nDirection != 8 && m_nDirection != 9) {
        canvas.FillAll(false);
        return FALSE;
    }
    const bool clockwise = m_nDirection == 8;
    const double reach = HalfDiagonal(w, h) + SweepMargin, cx = w / 2.0, cy = h / 2.0;
    auto radius = [&](int step) { return growing ? reach * step / Parts() : reach; };
    auto angle = [&](int step) { return 2 * std::numbers::pi * step / Parts(); };
    const int k = m_nCurrentStep, l = m_nLastStep;
    // A clock sweep's pie of less than a whole turn whose arc lies outside the mask: rows its radii
    // cannot reach are each one colour, and the pie is drawn over the rows between.
    const bool outside = !growing && ArcOutside(w, h, cx, cy, reach);
    auto within = [&](double a) { return outside && a > 0 && a < 2 * std::numbers::pi; };
    if (!m_bDeltaOnly && within(angle(k))) {
        const RadiusRows rows = RowsOfRadii(cy, reach, angle(k), clockwise);
        const int top = std::clamp(rows.top, 0, h), bottom = std::clamp(rows.bottom, top, h);
        canvas.Span(0, 0, w, top, rows.aboveInside);
        canvas.Span(0, bottom, w, h, rows.belowInside);
        canvas.Span(0, top, w, bottom, false);
        if (top < bottom) {
            canvas.Within(RECT { 0, top, w, bottom });
            canvas.Pie(cx, cy, reach, angle(k), clockwise, true);
            canvas.Unclip();
        }
        return TRUE;
    }
    canvas.FillAll(false);
    // In delta mode pies of one radius whose arcs lie outside the mask differ only near the wedge
    // between their end radii: elsewhere the second paints white over the first.
    RECT change;
    if (m_bDeltaOnly && !growing && SweepChange(w, h, cx, cy, reach, angle(k), angle(l), clockwise, change)) {
        if (change.left >= change.right || change.top >= change.bottom)
            return TRUE;
        if (within(angle(k)))
            OutsideArcPie(canvas, change, cx, cy, reach, angle(k), clockwise, true);
        else {
            canvas.Within(change);
            canvas.Pie(cx, cy, reach, angle(k), clockwise, true);
            canvas.Unclip();
        }
        canvas.Within(change);
        canvas.Pie(cx, cy, reach, angle(l), clockwise, false);
        canvas.Unclip();
        return TRUE;
    }
    canvas.Pie(cx, cy, radius(k), angle(k), clockwise, true);
    if (m_bDeltaOnly)
        canvas.Pie(cx, cy, radius(l), angle(l), clockwise, false);
    canvas.Unclip();
    return TRUE;
}

BOOL TransitionRenderer::DrawSpiralSweep(const StepMaskCanvas& canvas)
{
    return DrawSweep(canvas, true);
}

BOOL TransitionRenderer::DrawClockSweep(const StepMaskCanvas& canvas)
{
    return DrawSweep(canvas, false);
}
