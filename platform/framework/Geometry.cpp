/*
 * Does the arithmetic of points, sizes and rectangles field by field, with no overflow checks. The
 * binary operators leave their operands alone and return a new value, while the compound operators
 * and the inflate, deflate and normalize functions change the object itself. Rectangle shifts work
 * on a copy moved by OffsetRect, so width and height stay the same.
 */
#include "platform/framework/Geometry.h"

#include <utility>

void CPoint::Offset(int xOffset, int yOffset)
{
    x += xOffset;
    y += yOffset;
}

CPoint CPoint::operator+(SIZE size) const
{
    return CPoint(x + size.cx, y + size.cy);
}

CPoint CPoint::operator-(SIZE size) const
{
    return CPoint(x - size.cx, y - size.cy);
}

CPoint CPoint::operator-() const
{
    return CPoint(-x, -y);
}

CPoint CPoint::operator+(POINT point) const
{
    return CPoint(x + point.x, y + point.y);
}

// The difference of two points is a distance, hence a size: (7, 9) - (2, 3) gives cx 5, cy 6.
CSize CPoint::operator-(POINT point) const
{
    return CSize(x - point.x, y - point.y);
}

void CSize::operator+=(SIZE size)
{
    cx += size.cx;
    cy += size.cy;
}

void CSize::operator-=(SIZE size)
{
    cx -= size.cx;
    cy -= size.cy;
}

CSize CSize::operator+(SIZE size) const
{
    return CSize(cx + size.cx, cy + size.cy);
}

CSize CSize::operator-(SIZE size) const
{
    return CSize(cx - size.cx, cy - size.cy);
}

CSize CSize::operator-() const
{
    return CSize(-cx, -cy);
}

CPoint CSize::operator+(POINT point) const
{
    return CPoint(cx + point.x, cy + point.y);
}

CPoint CSize::operator-(POINT point) const
{
    return CPoint(cx - point.x, cy - point.y);
}

// The four fields of lpRect are amounts for each side, not a position.
void CRect::InflateRect(const RECT* lpRect)
{
    InflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// Positive amounts move a side outwards: (10, 10, 20, 20) inflated by 1, 2, 3, 4 becomes (9, 8,
// 23, 24).
void CRect::InflateRect(int l, int t, int r, int b)
{
    left -= l;
    top -= t;
    right += r;
    bottom += b;
}

void CRect::DeflateRect(const RECT* lpRect)
{
    DeflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// Nothing stops the sides from crossing: a width of 10 deflated by 6 on both sides ends with left
// 2 greater than right.
void CRect::DeflateRect(int l, int t, int r, int b)
{
    InflateRect(-l, -t, -r, -b);
}

// Each axis is handled by itself: (30, 5, 10, 20) becomes (10, 5, 30, 20).
void CRect::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

CRect CRect::operator+(POINT point) const
{
    CRect rect(*this);
    rect.OffsetRect(point);
    return rect;
}

CRect CRect::operator-(POINT point) const
{
    CRect rect(*this);
    rect.OffsetRect(-point.x, -point.y);
    return rect;
}

CRect CRect::operator+(SIZE size) const
{
    CRect rect(*this);
    rect.OffsetRect(size);
    return rect;
}

CRect CRect::operator-(SIZE size) const
{
    CRect rect(*this);
    rect.OffsetRect(-size.cx, -size.cy);
    return rect;
}

CRect CRect::operator&(const RECT& rect2) const
{
    CRect rect;
    ::IntersectRect(&rect, this, &rect2);
    return rect;
}

// The result is the bounding rectangle, which can cover area in neither operand: (0, 0, 10, 10) |
// (20, 20, 30, 30) gives (0, 0, 30, 30).
CRect CRect::operator|(const RECT& rect2) const
{
    CRect rect;
    ::UnionRect(&rect, this, &rect2);
    return rect;
}
