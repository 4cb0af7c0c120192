/*
 * Holds the state and default answers of a plain rectangle shape, on which groups build. An edit
 * first calls RecordChange while the old value is still in place, then runs inside Changing, which
 * puts a notice before and after it. Undo goes through the property methods instead: a copy is
 * taken, swapped with the live field and later freed. Since y grows upward, a proper rectangle has
 * top above bottom, so the hit and overlap tests work on normalised copies. The track rectangle
 * follows the main one on every path here except SetTrackRect.
 */
#include "docmodel/RectShape.h"

#include "modelcore/ChangeCode.h"
#include "modelcore/IdDescriptor.h"
#include "modelcore/StyleDescriptor.h"

IMPLEMENT_SERIAL(RectShape, UndoableObject, 1)

namespace {

// The value travels inside the pointer itself, so nothing is allocated and the handle must never
// be dereferenced or deleted. A negative value survives the round trip: it is sign-extended here
// and cut back to LONG in ValueFromHandle.
PropertyHandle ValueHandle(LONG value)
{
    return reinterpret_cast<PropertyHandle>(LONG_PTR(value));
}

LONG ValueFromHandle(PropertyHandle handle)
{
    return LONG(reinterpret_cast<LONG_PTR>(handle));
}

// An empty extent becomes one unit wide or high.
RECT Widened(const RECT& rect)
{
    RECT widened = rect;
    // Top is raised rather than bottom because y grows upward: left 5, top 3, right 5, bottom 3
    // becomes left 5, top 4, right 6, bottom 3.
    if (widened.top == widened.bottom)
        ++widened.top;
    if (widened.left == widened.right)
        ++widened.right;
    return widened;
}

// PtInRect and IntersectRect expect top to be the smaller number, the reverse of how shapes are
// stored. PtInRect also leaves out the right edge and the larger y: with left 0, top 10, right 20,
// bottom 0, the point (0, 0) hits, but (20, 5) and (5, 10) do not.
CRect Normalized(const RECT& rect)
{
    CRect normalized(rect);
    normalized.NormalizeRect();
    return normalized;
}

} // namespace

RectShape::RectShape(const RectShape& other)
    : UndoableObject(other)
    , m_rect(other.m_rect)
    , m_trackRect(other.m_trackRect)
    , m_nShapeValue(other.m_nShapeValue)
{
}

// Copies only the shape's own fields; the base part stays as it is, and no undo record or notice
// is made.
RectShape& RectShape::operator=(const RectShape& other)
{
    if (&other != this) {
        m_rect = other.m_rect;
        m_trackRect = other.m_trackRect;
        m_nShapeValue = other.m_nShapeValue;
    }
    return *this;
}

void RectShape::Changing(LONG code, const std::function<void()>& change)
{
    if (AreNoticesEnabled())
        Notify(NotifyBeforeChange, code);
    change();
    // Asked again because the change itself may have switched notices on or off.
    if (AreNoticesEnabled())
        Notify(NotifyAfterChange, code);
}

RectShape* RectShape::Clone() const
{
    return new RectShape(*this);
}

void RectShape::SetValue(LONG value, BOOL)
{
    RecordChange(PropValue);
    Changing(ChangeBaseProperty, [&] { m_nShapeValue = value; });
}

void RectShape::GetRect(RECT& rect) const
{
    rect = m_rect;
}

void RectShape::SetRect(const RECT& rect)
{
    RecordChange(PropRect);
    Changing(ChangeShapeRect, [&] { m_rect = Widened(rect); });
    m_trackRect = m_rect;
}

BOOL RectShape::HitRect(RECT)
{
    return FALSE;
}

BOOL RectShape::HitPoint(LONG x, LONG y, BOOL)
{
    return Normalized(m_rect).PtInRect(CPoint(x, y));
}

BOOL RectShape::HitPointNear(LONG x, LONG y, LONG dx, LONG dy)
{
    CRect area = Normalized(m_rect);
    area.InflateRect(dx, dy);
    return area.PtInRect(CPoint(x, y));
}

BOOL RectShape::IsInside(const RECT& r)
{
    // Compares the raw edges, so both rectangles need top at or above bottom. Shared edges still
    // count as inside: a shape equal to r answers 1.
    return !(
        m_rect.left < r.left || r.right < m_rect.right || m_rect.bottom < r.bottom || r.top < m_rect.top);
}

BOOL RectShape::Intersects(const RECT& r)
{
    CRect own = Normalized(m_rect);
    CRect other = Normalized(r);
    CRect overlap;
    // Rectangles that only touch along an edge have no common area and answer 0.
    return overlap.IntersectRect(&own, &other);
}

void RectShape::MoveBy(LONG dx, LONG dy)
{
    RecordChange(PropRect);
    Changing(ChangeShapeRect, [&] {
        ::OffsetRect(&m_rect, dx, dy);
        ::OffsetRect(&m_trackRect, dx, dy);
    });
}

BOOL RectShape::Transform(const AffineTransform&)
{
    return FALSE;
}

POINT RectShape::GetPivot()
{
    return { 0, 0 };
}

void RectShape::SetPivot(LONG, LONG) { }

PropertyHandle RectShape::GetPropertyCopy(LONG id)
{
    switch (id) {
    case PropRect:
        return new RECT(m_rect);
    case PropValue:
        return ValueHandle(m_nShapeValue);
    default:
        return UndoableObject::GetPropertyCopy(id);
    }
}

void RectShape::SwapProperty(LONG id, PropertyHandle* value)
{
    switch (id) {
    case PropRect: {
        // The old rectangle ends up in the caller's copy, so the same handle serves undo and then
        // redo. The incoming rectangle is taken as it is, without widening, since it came from
        // this field.
        RECT& incoming = *static_cast<RECT*>(*value);
        Changing(ChangeShapeRect, [&] { std::swap(m_rect, incoming); });
        m_trackRect = m_rect;
        return;
    }
    case PropValue: {
        LONG previous = m_nShapeValue;
        Changing(ChangeBaseProperty, [&] { m_nShapeValue = ValueFromHandle(*value); });
        *value = ValueHandle(previous);
        return;
    }
    default:
        UndoableObject::SwapProperty(id, value);
    }
}

void RectShape::FreePropertyCopy(LONG id, PropertyHandle value)
{
    if (id == PropRect) {
        delete static_cast<RECT*>(value);
        return;
    }
    // A value handle owns no memory, so it is neither deleted nor passed to the base.
    if (id != PropValue)
        UndoableObject::FreePropertyCopy(id, value);
}

void RectShape::Serialize(CArchive& ar)
{
    SerializeBase(ar);
    if (ar.IsStoring()) {
        ar << m_rect.left << m_rect.top << m_rect.right << m_rect.bottom << m_nShapeValue;
        return;
    }
    ar >> m_rect.left >> m_rect.top >> m_rect.right >> m_rect.bottom >> m_nShapeValue;
    m_trackRect = m_rect;
}

POINT RectShape::GetTopLeft() const
{
    RECT rect;
    GetRect(rect);
    return { rect.left, rect.top };
}

SIZE RectShape::GetSize() const
{
    RECT rect;
    GetRect(rect);
    return { rect.right - rect.left, rect.top - rect.bottom };
}

void RectShape::MoveTo(LONG x, LONG y)
{
    POINT topLeft = GetTopLeft();
    // The qualified call keeps an override of MoveBy from running, so a group's children stay
    // where they are.
    RectShape::MoveBy(x - topLeft.x, y - topLeft.y);
}

void RectShape::SetTrackRect(const RECT& rect)
{
    m_trackRect = Widened(rect);
}

void RectShape::FitToRect(const RECT& r)
{
    POINT origin = GetTopLeft();
    SIZE size = GetSize();
    // A shape without extent has no ratio to fit by; it is only moved.
    float sx = size.cx != 0 ? float(r.right - r.left) / float(size.cx) : 1.0f;
    float sy = size.cy != 0 ? float(r.top - r.bottom) / float(size.cy) : 1.0f;
    AffineTransform transform;
    transform.Translate(r.left - origin.x, r.top - origin.y);
    // The scale is centred on r's left-top corner, where the translation has put the shape's own
    // corner, so that corner stays fixed. A 20 by 10 shape fitted to a 40 by 40 rectangle gets sx
    // 2 and sy 4.
    transform.ScaleAbout(sx, sy, r.left, r.top);
    Transform(transform);
}

BOOL RectShape::SetStyleDescriptor(StyleDescriptor* descriptor)
{
    // Ownership came with the call, so the descriptor is deleted even though it is not used;
    // deleting null does nothing.
    delete descriptor;
    return FALSE;
}

BOOL RectShape::SetIdDescriptor(IdDescriptor* descriptor)
{
    delete descriptor;
    return FALSE;
}

BOOL RectShape::FitChildTo(RECT)
{
    return FALSE;
}

LONG RectShape::ShapeQuery()
{
    return 0;
}

LONG RectShape::SecondShapeQuery()
{
    return 0;
}

BOOL RectShape::PassOn(LONG, LONG)
{
    return FALSE;
}
