// One freehand annotation drawn with the pen over a paused show: its width, colour and points in
// window pixels.
#pragma once

#include "platform/framework.h"

class PenStroke : public CObject {
public:
    PenStroke(LONG width, COLORREF colour);

    // Packed as (y << 16) | (x & 0xFFFF): only coordinates 0..65535 survive.
    void AddPoint(int x, int y);
    // The polyline with a solid pen of the stroke's width and colour; nothing when the pen
    // cannot be made.
    void Draw(CDC* dc) const;

    int GetPointCount() const { return m_points.GetSize(); }
    // The point as it reads back from its packed form.
    CPoint GetPoint(int index) const;
    LONG GetWidth() const { return m_nWidth; }
    COLORREF GetColour() const { return m_colour; }

private:
    LONG m_nWidth;
    COLORREF m_colour;
    CDWordArray m_points;
};
