// The framework's point, size and rectangle: the platform records with operators and the
// rectangle functions as members.
#pragma once

#include "platform/base/Rect.h"
#include "platform/base/WinTypes.h"

// Declared ahead because CPoint names it as a return type before its definition.
class CSize;

// Adds no fields and no virtual functions to POINT, so it keeps the same layout. CRect::TopLeft
// and BottomRight depend on that when they view two rectangle fields as a point.
class CPoint : public POINT {
public:
    CPoint()
        : POINT { 0, 0 }
    {
    }
    CPoint(int initX, int initY)
        : POINT { initX, initY }
    {
    }
    // Not explicit, so a plain POINT from the platform can be passed where a CPoint is expected.
    CPoint(POINT initPt)
        : POINT(initPt)
    {
    }
    // Carries cx over to x and cy to y.
    CPoint(SIZE initSize)
        : POINT { initSize.cx, initSize.cy }
    {
    }
    // Low word x, high word y, both signed.
    explicit CPoint(DWORD dwPoint)
        : POINT { SHORT(LOWORD(dwPoint)), SHORT(HIWORD(dwPoint)) }
    {
    }

    void Offset(int xOffset, int yOffset);
    void Offset(POINT point) { Offset(point.x, point.y); }
    void Offset(SIZE size) { Offset(size.cx, size.cy); }

    bool operator==(POINT point) const { return x == point.x && y == point.y; }
    bool operator!=(POINT point) const { return !(*this == point); }
    // Of two points, so that C++20's reversed comparison is not ambiguous.
    bool operator==(const CPoint& point) const { return x == point.x && y == point.y; }
    bool operator!=(const CPoint& point) const { return !(*this == point); }
    void operator+=(SIZE size) { Offset(size); }
    // Subtraction is an offset by the negated amounts, so the moving itself stays in Offset(int,
    // int).
    void operator-=(SIZE size) { Offset(-size.cx, -size.cy); }
    void operator+=(POINT point) { Offset(point); }
    void operator-=(POINT point) { Offset(-point.x, -point.y); }

    CPoint operator+(SIZE size) const;
    CPoint operator-(SIZE size) const;
    CPoint operator-() const;
    CPoint operator+(POINT point) const;
    CSize operator-(POINT point) const;
};

// Like CPoint, holds only the fields of its platform record. Negative extents are kept as they
// are, which lets a size also serve as a displacement.
class CSize : public SIZE {
public:
    CSize()
        : SIZE { 0, 0 }
    {
    }
    CSize(int initCX, int initCY)
        : SIZE { initCX, initCY }
    {
    }
    CSize(SIZE initSize)
        : SIZE(initSize)
    {
    }
    CSize(POINT initPt)
        : SIZE { initPt.x, initPt.y }
    {
    }
    // Low word cx, high word cy, both signed: 0xFFFE0003 gives cx 3 and cy -2. Explicit, so that a
    // plain number does not turn into a size unnoticed.
    explicit CSize(DWORD dwSize)
        : SIZE { SHORT(LOWORD(dwSize)), SHORT(HIWORD(dwSize)) }
    {
    }

    bool operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
    bool operator!=(SIZE size) const { return !(*this == size); }
    // Takes two sizes for the same reason as the point comparison in CPoint.
    bool operator==(const CSize& size) const { return cx == size.cx && cy == size.cy; }
    bool operator!=(const CSize& size) const { return !(*this == size); }
    void operator+=(SIZE size);
    void operator-=(SIZE size);

    CSize operator+(SIZE size) const;
    CSize operator-(SIZE size) const;
    CSize operator-() const;
    CPoint operator+(POINT point) const;
    CPoint operator-(POINT point) const;
};

// Stores its sides exactly as given; no constructor orders them. Code that needs left <= right and
// top <= bottom has to call NormalizeRect first.
class CRect : public RECT {
public:
    CRect()
        : RECT { 0, 0, 0, 0 }
    {
    }
    CRect(int l, int t, int r, int b)
        : RECT { l, t, r, b }
    {
    }
    CRect(const RECT& srcRect)
        : RECT(srcRect)
    {
    }
    // Reads through the pointer at once, so it must not be null.
    CRect(const RECT* lpSrcRect)
        : RECT(*lpSrcRect)
    {
    }
    // Right and bottom are position plus extent: point (10, 20) with size (30, 40) gives (10, 20,
    // 40, 60).
    CRect(POINT point, SIZE size)
        : RECT { point.x, point.y, point.x + size.cx, point.y + size.cy }
    {
    }
    CRect(POINT topLeft, POINT bottomRight)
        : RECT { topLeft.x, topLeft.y, bottomRight.x, bottomRight.y }
    {
    }

    // Negative while left is greater than right; Height behaves likewise for top and bottom.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // The corners as points that alias the rectangle's fields.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    // Relies on right and bottom lying next to each other in RECT. A change through the reference
    // changes the rectangle: BottomRight().Offset(5, 0) makes it 5 wider.
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    // The middle, rounded towards the top left (divided as integers).
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // These conversions let a CRect be handed straight to platform functions. The pointer refers
    // to this object, so it must not outlive it.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // Empty means no area, whereas IsRectNull wants all four sides to be zero: (5, 5, 5, 5) is
    // empty but not null.
    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    // Left and top edges belong to the rectangle, right and bottom do not: (0, 0, 10, 10) contains
    // (0, 0) but not (10, 10).
    BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }
    BOOL EqualRect(const RECT* lpRect) const { return ::EqualRect(this, lpRect); }

    // The leading :: is needed in these wrappers, since the member of the same name hides the
    // platform function.
    void SetRect(int x1, int y1, int x2, int y2) { ::SetRect(this, x1, y1, x2, y2); }
    void SetRect(POINT topLeft, POINT bottomRight)
    {
        SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(const RECT* lpSrcRect) { ::CopyRect(this, lpSrcRect); }

    // Moves both sides of each axis, so the width grows by 2 * x and the height by 2 * y.
    void InflateRect(int x, int y) { ::InflateRect(this, x, y); }
    void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
    void InflateRect(const RECT* lpRect);
    void InflateRect(int l, int t, int r, int b);
    void DeflateRect(int x, int y) { InflateRect(-x, -y); }
    void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
    void DeflateRect(const RECT* lpRect);
    void DeflateRect(int l, int t, int r, int b);
    void OffsetRect(int x, int y) { ::OffsetRect(this, x, y); }
    void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
    void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
    // Swaps the sides so that left <= right and top <= bottom.
    void NormalizeRect();

    // Answer FALSE (and leave the rectangle empty) when the result is empty.
    BOOL IntersectRect(const RECT* lpRect1, const RECT* lpRect2)
    {
        return ::IntersectRect(this, lpRect1, lpRect2);
    }
    BOOL UnionRect(const RECT* lpRect1, const RECT* lpRect2) { return ::UnionRect(this, lpRect1, lpRect2); }
    // The platform function cuts only when the second rectangle spans the first one's full width
    // or height, as the remainder must itself be a rectangle; otherwise the result is the first
    // one unchanged.
    BOOL SubtractRect(const RECT* lpRectSrc1, const RECT* lpRectSrc2)
    {
        return ::SubtractRect(this, lpRectSrc1, lpRectSrc2);
    }

    bool operator==(const RECT& rect) const { return ::EqualRect(this, &rect) != FALSE; }
    bool operator!=(const RECT& rect) const { return !(*this == rect); }
    bool operator==(const CRect& rect) const { return ::EqualRect(this, &rect) != FALSE; }
    bool operator!=(const CRect& rect) const { return !(*this == rect); }
    // Adding or subtracting a point or size moves the rectangle without resizing it: (0, 0, 10,
    // 10) += (3, 4) gives (3, 4, 13, 14).
    void operator+=(POINT point) { OffsetRect(point); }
    void operator+=(SIZE size) { OffsetRect(size); }
    void operator-=(POINT point) { OffsetRect(-point.x, -point.y); }
    void operator-=(SIZE size) { OffsetRect(-size.cx, -size.cy); }
    // Keeps only the overlap with rect; without one, this rectangle becomes empty.
    void operator&=(const RECT& rect) { ::IntersectRect(this, this, &rect); }
    void operator|=(const RECT& rect) { ::UnionRect(this, this, &rect); }

    CRect operator+(POINT point) const;
    CRect operator-(POINT point) const;
    CRect operator+(SIZE size) const;
    CRect operator-(SIZE size) const;
    CRect operator&(const RECT& rect2) const;
    CRect operator|(const RECT& rect2) const;
};
