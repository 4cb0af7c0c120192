// Drawing on a transition step mask: a width x height monochrome bitmap selected into a memory DC,
// its origin at the top-left corner. Black and white are PatBlt fills or figures in the stock
// black or white brush and pen; the DC's default pen and brush are back when the canvas goes.
#pragma once

#include <vector>

#include "platform/win32.h"
#include "render/DiscRows.h"
#include "render/FigureRows.h"
#include "render/StepMaskRows.h"

class StepMaskCanvas {
public:
    StepMaskCanvas(HDC dc, int width, int height);
    ~StepMaskCanvas();
    StepMaskCanvas(const StepMaskCanvas&) = delete;
    StepMaskCanvas& operator=(const StepMaskCanvas&) = delete;

    HDC Dc() const { return m_hDC; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    void FillAll(bool black) const;
    // A rectangle by position and extent; a negative extent reaches back from the position.
    void Band(int x, int y, int width, int height, bool black) const;
    // A rectangle by its edges; nothing when it is empty.
    void Span(int left, int top, int right, int bottom, bool black) const;
    // The pixels of the outer rectangle outside the inner one, both by their edges: over a fill of
    // the other colour, the same as a Span of each, the inner one in that colour.
    void SpanOutside(const RECT& outer, const RECT& inner, bool black) const;
    // Rectangles gathered for one paint of the whole mask, by their edges (as Span) or by position
    // and extent (as Band).
    using Rects = std::vector<StepMaskRows::Rect>;
    static void AddSpan(Rects& rects, int left, int top, int right, int bottom, bool black);
    static void AddBand(Rects& rects, int x, int y, int width, int height, bool black);
    // The whole mask: the background colour, then the rectangles in order, composed row by row
    // and written at once. The same pixels as a FillAll and a Span or Band per rectangle.
    // Rectangles that share no pixel (`disjoint`) are composed by a quicker rule.
    void PaintRects(bool blackBackground, const Rects& rects, bool disjoint = false) const;
    // The whole mask in the other colour but for the pixels of `shown` less those of `hidden` (rows
    // as FigureRows gives them, one a mask row; null for none), composed and written a band of rows
    // at a time (StepMaskBands).
    void PaintFigureRows(
        bool black, const std::vector<FigureRun>& shown, const std::vector<FigureRun>* hidden) const;
    // Figures in the brush and the pen of the given colours.
    void Polygon(const POINT* points, int count, bool blackBrush, bool blackPen) const;
    // A disc of the radius around the centre, both rounded to whole pixels; nothing for a radius
    // below one half.
    void Disc(double centerX, double centerY, double radius, bool black) const;
    // The pixels of a Disc in its colour, row by row.
    struct DiscFigure {
        std::vector<FigureRun> rows;
        bool black = false;
    };
    // The Disc's pixels found without drawing; false when only Disc draws it.
    bool FindDisc(double centerX, double centerY, double radius, bool black, DiscFigure& disc) const;
    // The whole mask: the background colour, then the discs in order, composed row by row and
    // written a band of rows at a time. The same pixels as a FillAll and a Disc each.
    void PaintDiscs(bool blackBackground, const std::vector<DiscFigure>& discs) const;
    // A pie of the radius around the centre (whole pixels) from the 3 o'clock radius over the
    // angle (radians), anticlockwise on the screen, or clockwise; nothing for an angle of zero.
    void Pie(double centerX, double centerY, double radius, double angle, bool clockwise, bool black) const;

    // Drawing leaves the pixels inside the rectangle as they are until Unclip. A kind uses it for
    // what a later figure of the same step paints over anyway.
    void Skip(int left, int top, int right, int bottom) const;
    // Drawing leaves the pixels outside the rectangle as they are until Unclip.
    void Within(const RECT& rect) const;
    void Unclip() const;

private:
    void Select(bool blackBrush, bool blackPen) const;

    HDC m_hDC;
    int m_nWidth;
    int m_nHeight;
    HGDIOBJ m_hPreviousPen;
    HGDIOBJ m_hPreviousBrush;
};

// Truncation toward zero of a position, held within the raster's coordinate range (2^26, far
// beyond any mask, inside its 27-bit coordinates). Inline: kinds take thousands a step.
inline int Trunc(double value)
{
    constexpr double Limit = 1 << 26;
    if (!(value > -Limit))
        return int(-Limit);
    if (value > Limit)
        return int(Limit);
    return int(value);
}
// trunc(value + 0.5).
inline int Nearest(double value)
{
    return Trunc(value + 0.5);
}
