/*
 * Paints the black and white figures of a transition step into a mask through a borrowed device
 * context. Rectangles go through PatBlt and need no pen or brush, while polygons, discs and pies
 * select stock ones first. Later figures cover earlier ones, so callers fill the mask before they
 * draw. The constructor notes the context's pen and brush and the destructor puts them back, so
 * the context must outlive the canvas.
 */
#include "playback/StepMaskCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Far beyond any mask, inside the raster's 27-bit coordinates.
constexpr double CoordinateLimit = 1 << 26;
// The radial points of a pie lie this far out, so their direction is exact to well below a pixel.
constexpr double RadialReach = 1 << 24;

} // namespace

// Rounds toward zero, so 2.9 gives 2 and -2.9 gives -2. The negated first test also catches NaN,
// which would make the cast to int undefined.
int Trunc(double value)
{
    if (!(value > -CoordinateLimit))
        return int(-CoordinateLimit);
    if (value > CoordinateLimit)
        return int(CoordinateLimit);
    return int(value);
}

int Nearest(double value)
{
    return Trunc(value + 0.5);
}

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

// Clips to the mask before painting. An empty or reversed rectangle draws nothing, which lets
// callers pass a box that has shrunk to zero.
void StepMaskCanvas::Span(int left, int top, int right, int bottom, bool black) const
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_nWidth);
    bottom = std::min(bottom, m_nHeight);
    if (left < right && top < bottom)
        PatBlt(m_hDC, left, top, right - left, bottom - top, black ? BLACKNESS : WHITENESS);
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
    if (!(radius >= 0.5))
        return;
    // The outline takes the fill's colour, or a ring of the previous pen would remain.
    Select(black, black);
    Ellipse(m_hDC, Trunc(centerX - radius), Trunc(centerY - radius), Trunc(centerX + radius),
        Trunc(centerY + radius));
}

void StepMaskCanvas::Pie(
    double centerX, double centerY, double radius, double angle, bool clockwise, bool black) const
{
    if (!(radius >= 0.5) || !(angle > 0.0))
        return;
    Select(black, black);
    int left = Trunc(centerX - radius), top = Trunc(centerY - radius);
    int right = Trunc(centerX + radius), bottom = Trunc(centerY + radius);
    // At a full turn both radials would coincide, so the whole ellipse is drawn directly.
    if (angle >= 2 * std::numbers::pi) {
        Ellipse(m_hDC, left, top, right, bottom);
        return;
    }
    // Arcs run anticlockwise on the screen (y grows downward): from the 3 o'clock radius to the
    // end radius, or, for a clockwise sweep, from the end radius back to 3 o'clock.
    int startX = Trunc(centerX + RadialReach), startY = Trunc(centerY);
    // For a clockwise quarter turn the end radial points straight down, and the arc from there
    // back to 3 o'clock encloses the lower right quarter.
    double dy = RadialReach * std::sin(angle);
    int endX = Trunc(centerX + RadialReach * std::cos(angle));
    int endY = Trunc(clockwise ? centerY + dy : centerY - dy);
    if (clockwise)
        ::Pie(m_hDC, left, top, right, bottom, endX, endY, startX, startY);
    else
        ::Pie(m_hDC, left, top, right, bottom, startX, startY, endX, endY);
}
