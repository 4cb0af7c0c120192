// An undoable, observable shape defined by a rectangle (model units, y growing upward), with hit
// tests, moves, fitting and a stored value. Documents may hold shapes; the player only loads and
// stores them.
#pragma once

#include <functional>

#include "modelcore/AffineTransform.h"
#include "modelcore/UndoableObject.h"

class IdDescriptor;
class StyleDescriptor;

class RectShape : public UndoableObject {
    DECLARE_SERIAL(RectShape)
public:
    static constexpr LONG PropRect = 76;
    static constexpr LONG PropValue = 108;

    RectShape() = default;
    RectShape(const RectShape& other);
    RectShape& operator=(const RectShape& other);

    virtual RectShape* Clone() const;
    virtual LONG GetValue() const { return m_nShapeValue; }
    // A group passes the value on to its children when passOn is set.
    virtual void SetValue(LONG value, BOOL passOn);
    virtual void GetRect(RECT& rect) const;
    // An empty extent is widened by one unit.
    virtual void SetRect(const RECT& rect);
    // A plain shape answers 0; a group whether any child is hit.
    virtual BOOL HitRect(RECT rect);
    // Whether the point lies in the normalised rectangle; flag chooses a group's own test.
    virtual BOOL HitPoint(LONG x, LONG y, BOOL flag);
    virtual BOOL HitPointNear(LONG x, LONG y, LONG dx, LONG dy);
    // 1 unless the shape reaches out of r.
    virtual BOOL IsInside(const RECT& r);
    virtual BOOL Intersects(const RECT& r);
    virtual void MoveBy(LONG dx, LONG dy);
    // A plain shape answers 0 and stays as it is.
    virtual BOOL Transform(const AffineTransform& transform);
    // A plain shape has the pivot (0, 0) and keeps no other.
    virtual POINT GetPivot();
    virtual void SetPivot(LONG x, LONG y);
    // The shape takes over the descriptor (none clears it); a plain shape keeps nothing of it.
    virtual BOOL SetStyleDescriptor(StyleDescriptor* descriptor);
    virtual BOOL SetIdDescriptor(IdDescriptor* descriptor);
    // A group's fit of itself around its children, each fitted to r first; nothing for a plain shape.
    virtual BOOL FitChildTo(RECT r);
    // An operation with two values that a group hands on to every child; nothing for a plain shape.
    virtual BOOL PassOn(LONG first, LONG second);
    // The shape itself.
    virtual RectShape* GetShape() { return this; }
    // Queries that only the editing side asks: 0 for a plain shape, a group's first child's answer.
    virtual LONG ShapeQuery();
    virtual LONG SecondShapeQuery();

    PropertyHandle GetPropertyCopy(LONG id) override;
    void SwapProperty(LONG id, PropertyHandle* value) override;
    void FreePropertyCopy(LONG id, PropertyHandle value) override;

    // The rectangle and the value; loading copies the rectangle into the track rectangle.
    void Serialize(CArchive& ar) override;

    // Left and top of GetRect.
    POINT GetTopLeft() const;
    // Width and height (top - bottom) of GetRect.
    SIZE GetSize() const;
    // Moves the shape's own rectangles so that the left-top corner is (x, y).
    void MoveTo(LONG x, LONG y);
    // With the widening of SetRect; no notices.
    void SetTrackRect(const RECT& rect);
    const RECT& GetTrackRect() const { return m_trackRect; }
    // Moves and scales the shape onto r through Transform.
    void FitToRect(const RECT& r);

protected:
    const RECT& OwnRect() const { return m_rect; }
    // Notice 1, the change, notice 2, with the code, while notices are on.
    void Changing(LONG code, const std::function<void()>& change);

private:
    RECT m_rect = {};
    // Follows the rectangle; a group's fit makes it the union of its children's.
    RECT m_trackRect = {};
    LONG m_nShapeValue = 0;
};
