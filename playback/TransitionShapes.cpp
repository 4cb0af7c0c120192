// Transition kinds made of figures around the centre: BoxGrid, CircleIn, CircleOut, BoxIn, BoxOut,
// DiamondIn, DiamondOut, Ripple, SpiralSweep and ClockSweep. In delta mode a kind draws its figure
// of step k and then that of step l in the opposite colour, so only what changed is black.
#include <cmath>
#include <numbers>

#include "playback/StepMaskCanvas.h"
#include "playback/TransitionRenderer.h"

namespace {

// Added to the radius step of the circles and ripples, so that the last figure covers the corners.
constexpr double RadiusMargin = 1.0;
// The Ripple rings lie these many radius steps outside the innermost disc.
constexpr double RippleRings[] = { 2.0, 1.5, 1.0, 0.5 };
// The sweeps reach this far beyond the half diagonal.
constexpr double SweepMargin = 2.0;

// The distance from the centre to a corner, 25 for a 30 x 40 mask. Squaring in double keeps large
// sizes from overflowing int.
double HalfDiagonal(int w, int h)
{
    return std::sqrt(double(w) * w + double(h) * h) / 2.0;
}

// Takes the half axes, not the full ones. With half axes w and h the edges run through the mask's
// corners, since half of w and half of h each use up half the distance, so that size covers the
// mask.
void Diamond(const StepMaskCanvas& canvas, double halfWidth, double halfHeight, bool black)
{
    double cx = canvas.Width() / 2.0, cy = canvas.Height() / 2.0;
    POINT corners[4] = { { Trunc(cx), Trunc(cy - halfHeight) }, { Trunc(cx + halfWidth), Trunc(cy) },
        { Trunc(cx), Trunc(cy + halfHeight) }, { Trunc(cx - halfWidth), Trunc(cy) } };
    canvas.Polygon(corners, 4, black, black);
}

} // namespace

BOOL TransitionRenderer::DrawBoxGrid(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    constexpr int Cells = 4;
    auto boxes = [&](int step, bool black) {
        // Half of the step's share, because it scales the distance from a cell's centre to its
        // edges. At step Parts() it is 0.5 and every box fills its cell.
        double part = step / (2.0 * Parts());
        for (int row = 0; row < Cells; ++row) {
            for (int column = 0; column < Cells; ++column) {
                // Neighbouring cells compute their common edge from the same expression, so no gap
                // opens when the size is not a multiple of 4: a width of 10 is cut at 0, 2, 5, 7
                // and 10.
                double x0 = Trunc(double(column) * w / Cells), x1 = Trunc(double(column + 1) * w / Cells);
                double y0 = Trunc(double(row) * h / Cells), y1 = Trunc(double(row + 1) * h / Cells);
                double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
                double hx = (x1 - x0) * part, hy = (y1 - y0) * part;
                canvas.Span(Trunc(cx - hx), Trunc(cy - hy), Trunc(cx + hx), Trunc(cy + hy), black);
            }
        }
    };
    canvas.FillAll(false);
    boxes(m_nCurrentStep, true);
    if (m_bDeltaOnly)
        boxes(m_nLastStep, false);
    return TRUE;
}

// The white disc shrinks as the step rises, and at step Parts() its radius is 0, Disc draws
// nothing and the mask is fully black. In delta mode the larger disc of a lower last step is
// painted black first, then the current one white, which leaves the ring between them.
BOOL TransitionRenderer::DrawCircleIn(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const double g = HalfDiagonal(w, h) / Parts() + RadiusMargin;
    auto radius = [&](int step) { return (Parts() - step) * g; };
    if (!m_bDeltaOnly) {
        canvas.FillAll(true);
        canvas.Disc(w / 2.0, h / 2.0, radius(m_nCurrentStep), false);
        return TRUE;
    }
    canvas.FillAll(false);
    canvas.Disc(w / 2.0, h / 2.0, radius(m_nLastStep), true);
    canvas.Disc(w / 2.0, h / 2.0, radius(m_nCurrentStep), false);
    return TRUE;
}

BOOL TransitionRenderer::DrawCircleOut(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    // For a 30 x 40 mask in 10 parts the step is 25 / 10 + 1 = 3.5, so step 4 has radius 14 and
    // step 10 has 35, well past the corners at 25.
    const double g = HalfDiagonal(w, h) / Parts() + RadiusMargin;
    canvas.FillAll(false);
    canvas.Disc(w / 2.0, h / 2.0, m_nCurrentStep * g, true);
    // The white disc has to come second, as it cuts the area of the last step out of the larger
    // black one.
    if (m_bDeltaOnly)
        canvas.Disc(w / 2.0, h / 2.0, m_nLastStep * g, false);
    return TRUE;
}

BOOL TransitionRenderer::DrawBoxIn(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    // How far each side moves per step. With a width of 100 and 10 parts it is 5, so the white box
    // of step 3 spans 15 to 85, and at step 10 both edges meet at 50 and Span draws nothing.
    const double ax = w / (2.0 * Parts()), ay = h / (2.0 * Parts());
    auto box = [&](int step, bool black) {
        canvas.Span(Trunc(step * ax), Trunc(step * ay), Trunc(w - step * ax), Trunc(h - step * ay), black);
    };
    if (!m_bDeltaOnly) {
        canvas.FillAll(true);
        box(m_nCurrentStep, false);
        return TRUE;
    }
    canvas.FillAll(false);
    box(m_nLastStep, true);
    box(m_nCurrentStep, false);
    return TRUE;
}

BOOL TransitionRenderer::DrawBoxOut(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const double ax = w / (2.0 * Parts()), ay = h / (2.0 * Parts());
    auto box = [&](int step, bool black) {
        // The same side movement measured from the centre: at a width of 100 in 10 parts, step 3
        // spans 35 to 65 and step 10 spans 0 to 100.
        canvas.Span(Trunc(w / 2.0 - step * ax), Trunc(h / 2.0 - step * ay), Trunc(w / 2.0 + step * ax),
            Trunc(h / 2.0 + step * ay), black);
    };
    canvas.FillAll(false);
    box(m_nCurrentStep, true);
    if (m_bDeltaOnly)
        box(m_nLastStep, false);
    return TRUE;
}

BOOL TransitionRenderer::DrawDiamondIn(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    auto diamond = [&](int step, bool black) {
        // Step 0 starts with half axes w and h, the size that reaches the corners, and each step
        // takes off one part of both.
        Diamond(canvas, w - step * double(w) / Parts(), h - step * double(h) / Parts(), black);
    };
    if (!m_bDeltaOnly) {
        canvas.FillAll(true);
        diamond(m_nCurrentStep, false);
        return TRUE;
    }
    canvas.FillAll(false);
    diamond(m_nLastStep, true);
    diamond(m_nCurrentStep, false);
    return TRUE;
}

BOOL TransitionRenderer::DrawDiamondOut(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    auto diamond = [&](int step, bool black) {
        // The figure of step 0 is empty, not a dot.
        if (step > 0)
            Diamond(canvas, step * double(w) / Parts(), step * double(h) / Parts(), black);
    };
    canvas.FillAll(false);
    diamond(m_nCurrentStep, true);
    if (m_bDeltaOnly)
        diamond(m_nLastStep, false);
    return TRUE;
}

// Draws a disc of the step's radius with two black rings around it. The whole figure is drawn in
// both modes, as m_bDeltaOnly is not read here.
BOOL TransitionRenderer::DrawRipple(const StepMaskCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const double g = HalfDiagonal(w, h) / Parts() + RadiusMargin;
    const double r = m_nCurrentStep * g;
    canvas.FillAll(false);
    bool black = true;
    // Goes from the largest ring inward, because each disc covers the middle of the one before.
    // With g = 3.5 and step 4 the radii are 21 black, 19.25 white, 17.5 black and 15.75 white,
    // then 14 black.
    for (double ring : RippleRings) {
        canvas.Disc(w / 2.0, h / 2.0, r + ring * g, black);
        black = !black;
    }
    canvas.Disc(w / 2.0, h / 2.0, r, true);
    return TRUE;
}

// Draws a pie that opens from 3 o'clock, clockwise for direction 8 and anticlockwise for 9.
// Another direction fails, but only after the mask was filled white.
BOOL TransitionRenderer::DrawSweep(const StepMaskCanvas& canvas, bool growing)
{
    const int w = canvas.Width(), h = canvas.Height();
    canvas.FillAll(false);
    if (m_nDirection != 8 && m_nDirection != 9)
        return FALSE;
    const bool clockwise = m_nDirection == 8;
    const double reach = HalfDiagonal(w, h) + SweepMargin;
    auto pie = [&](int step, bool black) {
        double part = step / Parts();
        // With growing set, the radius follows the angle: at a part of 0.25 it is a quarter turn
        // with a quarter of the reach. Otherwise the radius is full from the start. At part 0 the
        // angle is 0 and Pie draws nothing.
        canvas.Pie(
            w / 2.0, h / 2.0, growing ? reach * part : reach, 2 * std::numbers::pi * part, clockwise, black);
    };
    pie(m_nCurrentStep, true);
    if (m_bDeltaOnly)
        pie(m_nLastStep, false);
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
