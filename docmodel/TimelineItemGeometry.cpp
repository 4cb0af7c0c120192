// Bounds, hit tests and transforms of timeline items.
#include "docmodel/FramePathMotion.h"
#include "docmodel/ItemGroup.h"
#include "docmodel/TimelineItem.h"
#include "modelcore/MatrixFunctions.h"

namespace {

// The scale key that maps a length onto another (1.0 when the old length is 0).
LONG ScaleKey(LONG newLength, LONG oldLength)
{
    if (oldLength == 0)
        return ModelUnitScale;
    // The fraction is cut off toward zero. Growing from 4 to 6 gives 1.5 times ModelUnitScale.
    return LONG(double(newLength) / double(oldLength) * ModelUnitScale);
}

// CRect's own tests expect top <= bottom, but stage rectangles have the larger y on top: (-2, 2,
// 2, -2) becomes (-2, -2, 2, 2).
CRect Normalized(const RECT& rect)
{
    CRect normalized(rect);
    normalized.NormalizeRect();
    return normalized;
}

} // namespace

BOOL TimelineItem::SetBounds(const RECT& rect, const TimeValue* time)
{
    // The base rectangle stays as it is and the keys are relative to it. Going from (-2, 2, 2, -2)
    // to (0, 4, 8, -4) doubles width and height, a scale of 2.0 each way, and the position key is
    // (2, 2).
    if (m_pController && time) {
        POINT scale = { ScaleKey(rect.right - rect.left, m_bounds.right - m_bounds.left),
            ScaleKey(rect.top - rect.bottom, m_bounds.top - m_bounds.bottom) };
        POINT position = { rect.left - m_bounds.left, rect.top - m_bounds.top };
        m_pController->SetScaleKeyAt(scale, time);
        m_pController->SetPositionKeyAt(position, time);
        return TRUE;
    }
    m_bounds = rect;
    if (m_pContainer)
        m_pContainer->SetRelayoutNeeded(TRUE);
    return TRUE;
}

void TimelineItem::GetBounds(RECT& rect, const TimeValue*)
{
    rect = m_bounds;
}

void TimelineItem::GetPlacedBounds(RECT& rect, const TimeValue* time)
{
    if (m_placedBounds.IsRectNull()) {
        GetBounds(rect, time);
        return;
    }
    if (!m_pController || !time) {
        rect = m_placedBounds;
        return;
    }
    // The motion rewrites this unit square in place; the stored placed rectangle only decides that
    // this path is taken.
    rect = { 0, 0, ModelUnitScale, ModelUnitScale };
    m_pController->MapRectAt(&rect, time);
}

void TimelineItem::GetInvalidRect(RECT& rect, const TimeValue* time)
{
    if (m_pController && time) {
        m_pController->PlacedBoundsAt(&rect, time);
        return;
    }
    GetBounds(rect, time);
}

BOOL TimelineItem::SetPlacedBounds(const RECT& rect, BOOL flag)
{
    if (m_pController && flag)
        return TRUE;
    m_placedBounds = rect;
    return TRUE;
}

BOOL TimelineItem::HitTestPoint(POINT point, LONG margin, const TimeValue* time)
{
    if (!m_bEnabled)
        return FALSE;
    CRect bounds;
    GetBounds(bounds, time);
    // Inflating first would shrink a rectangle whose top is above its bottom. PtInRect leaves out
    // the right and bottom edges: bounds from -2 to 2 with a margin of 1 are hit at x = -3 but not
    // at x = 3.
    bounds.NormalizeRect();
    bounds.InflateRect(margin, margin);
    return bounds.PtInRect(point);
}

BOOL TimelineItem::IntersectsRect(const RECT& rect, const TimeValue* time)
{
    if (!m_bEnabled)
        return FALSE;
    CRect bounds;
    GetBounds(bounds, time);
    bounds.NormalizeRect();
    CRect other = Normalized(rect);
    CRect overlap;
    // IntersectRect answers 0 for an empty rectangle, so an item with no width or no height never
    // intersects.
    return overlap.IntersectRect(&bounds, &other);
}

BOOL TimelineItem::IsInsideRect(const RECT& rect, const TimeValue* time)
{
    if (!m_bEnabled)
        return FALSE;
    CRect bounds;
    GetBounds(bounds, time);
    bounds.NormalizeRect();
    // A flat item counts as one unit thick. Against an outer range of 0 to 10, a vertical line at
    // x = 9 passes, while one at x = 10 reaches 11 and fails.
    if (bounds.Width() == 0)
        bounds.right = bounds.left + 1;
    if (bounds.Height() == 0)
        bounds.bottom = bounds.top + 1;
    CRect outer = Normalized(rect);
    return bounds.left >= outer.left && bounds.right <= outer.right && bounds.top >= outer.top
        && bounds.bottom <= outer.bottom;
}

// A time sends the change into the motion, which is made here when the item has none; with no time
// the base rectangle changes, even if there is a controller.
BOOL TimelineItem::TransformBy(const AffineTransform& transform, const TimeValue* time)
{
    // Made first, so that a motion that cannot be made changes nothing.
    Ref<PathMotion> newMotion;
    if (!m_pController && time) {
        CObject* created = RUNTIME_CLASS(FramePathMotion)->CreateObject();
        if (!created)
            return FALSE;
        newMotion = adopt(static_cast<PathMotion*>(created));
    }

    AffineTransform copy(transform);
    const double* matrix = copy.GetMatrix();
    // A change not pulled from the owner is reported by key: a pure move as KeyPosition, a linear
    // change without rotation as KeySize, a rotation as neither.
    if (GetOwner() && !IsPulling()) {
        if (!MatrixIsNotLinearIdentity(matrix))
            OnKeyChanged(KeyPosition, 0);
        else if (!MatrixHasRotation(matrix))
            OnKeyChanged(KeySize, 0);
    }

    if (newMotion) {
        newMotion->SetTarget(this);
        SetController(newMotion, FALSE);
        newMotion = nullptr;
        m_pController->ApplyTransform(copy, time);
        return TRUE;
    }
    if (m_pController && time) {
        m_pController->ApplyTransform(copy, time);
    } else {
        CRect placed;
        // Two opposite corners are mapped, so the result stays an upright rectangle even under a
        // rotation. Moving (-2, 2, 2, -2) by (3, 0) gives (1, 2, 5, -2).
        GetPlacedBounds(placed, nullptr);
        POINT corners[2] = { placed.TopLeft(), placed.BottomRight() };
        copy.MapPoints(corners, 2);
        SetBounds(CRect(corners[0], corners[1]), nullptr);
    }
    // A picture recorded at the old size or angle no longer fits.
    if (MatrixIsNotLinearIdentity(matrix) || MatrixHasRotation(matrix))
        SetCache(nullptr);
    else
        DropContainerCaches();
    return TRUE;
}

void TimelineItem::GetTransform(AffineTransform& transform)
{
    transform.SetIdentity();
}

void TimelineItem::GetAnchorPoint(POINT& point, const TimeValue*)
{
    point = { 0, 0 };
}

BOOL TimelineItem::MoveTo(POINT point, const TimeValue* time)
{
    CRect bounds;
    GetBounds(bounds, time);
    // Left and top land on the point and the size is kept: (-2, 2, 2, -2) moved to (0, 0) becomes
    // (0, 0, 4, -4).
    bounds.OffsetRect(point.x - bounds.left, point.y - bounds.top);
    return SetBounds(bounds, time);
}
