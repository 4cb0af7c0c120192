/*
 * Moves and scales a target item over time by combining a fixed base placement with the keys of a
 * MotionPath, whose times are relative to this behaviour's start. Placements travel in a RECT that
 * is not a rectangle: left and top hold an offset, right and bottom hold scale factors. BoundsAt
 * and MapRectAt take such a record and replace it with real bounds, which hit testing and
 * invalidation use. ApplyTransform goes the other way, deriving base values or keys from a
 * transformed rectangle, and the prior keys it reports let RestoreKeys take the change back.
 */
#include "docmodel/PathMotion.h"

#include "docmodel/TimelineItem.h"
#include "modelcore/MatrixFunctions.h"
#include "modelcore/ModelArithmetic.h"
#include "render/DrawRequest.h"
#include "render/RenderContext.h"

IMPLEMENT_SERIAL(PathMotion, TimedBehaviour, 1)

namespace {

// Device units added on every side of an invalidated rectangle.
constexpr int InvalidMargin = 8;

BOOL SamePoint(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

// The scale key that maps a length onto another; 1.0 for a length of 0, which has no ratio.
LONG ScaleKey(LONG newLength, LONG oldLength)
{
    if (oldLength == 0)
        return ModelUnitScale;
    // A new length of 150 over an old one of 100 gives 15000000, that is 1.5.
    return TruncToLong(double(newLength) / double(oldLength) * ModelUnitScale);
}

LONG Length(LONG from, LONG to)
{
    // Unsigned subtraction wraps at the ends of the range, where signed subtraction would be
    // undefined.
    return LONG(DWORD(to) - DWORD(from));
}

} // namespace

PathMotion::PathMotion()
    : m_baseScale { ModelUnitScale, ModelUnitScale }
{
}

PathMotion::PathMotion(TimelineItem* owner)
    : TimedBehaviour(owner)
    , m_baseScale { ModelUnitScale, ModelUnitScale }
{
    SetTarget(owner);
}

PathMotion::PathMotion(const PathMotion& other)
    : PathMotion()
{
    CopyFields(other);
}

PathMotion::~PathMotion() = default;

BOOL PathMotion::SetTarget(TimelineItem* item)
{
    // The same item again returns early, so a changed start or end time on it is not picked up by
    // this call.
    if (item == m_pTarget)
        return TRUE;
    m_pTarget = item;
    TimeValue* start = item ? item->GetStartTime() : nullptr;
    TimeValue* end = item ? item->GetEndTime() : nullptr;
    SetSpan(start, end);
    // The path needs the span too, because its position table depends on the start time.
    m_path.SetSpan(start, end);
    return TRUE;
}

PathMotion* PathMotion::Clone() const
{
    // Creation through the runtime class gives a derived motion a copy of its own type. The result
    // is null when that class cannot be created dynamically.
    CObject* created = GetRuntimeClass()->CreateObject();
    if (!created)
        return nullptr;
    auto* copy = static_cast<PathMotion*>(created);
    copy->CopyFrom(this);
    return copy;
}

BOOL PathMotion::CopyFrom(const CObject* other)
{
    if (!other)
        return FALSE;
    // An object of another class counts as success but changes nothing; only a null source answers
    // FALSE.
    if (!other->IsKindOf(RUNTIME_CLASS(PathMotion)))
        return TRUE;
    return CopyFields(*static_cast<const PathMotion*>(other));
}

BOOL PathMotion::CopyFields(const PathMotion& other)
{
    TimedBehaviour::CopyFields(other);
    m_basePosition = other.m_basePosition;
    m_baseScale = other.m_baseScale;
    m_path.Assign(other.m_path);
    // The copy drives the same target item as its source, while the key selection is cleared
    // rather than copied.
    m_pTarget = other.m_pTarget;
    m_nTagWord = other.m_nTagWord;
    ClearKeySelection();
    return TRUE;
}

PropertyHandle PathMotion::GetPropertyCopy(LONG id)
{
    if (id != PropPath)
        return TimedBehaviour::GetPropertyCopy(id);
    // The caller holds the new path's reference and gives it back through FreePropertyCopy.
    auto* copy = new MotionPath;
    copy->Assign(m_path);
    return copy;
}

void PathMotion::SwapProperty(LONG id, PropertyHandle* value)
{
    if (id != PropPath) {
        TimedBehaviour::SwapProperty(id, value);
        return;
    }
    auto* incoming = static_cast<MotionPath*>(*value);
    // The current keys are set aside first, since SetPath overwrites them before the incoming path
    // can receive them. The handle keeps pointing at the same object, so a second call swaps the
    // contents back.
    Ref<MotionPath> kept = adopt(new MotionPath);
    kept->Assign(m_path);
    SetPath(*incoming);
    incoming->Assign(*kept);
    if (m_pTarget)
        m_pTarget->Invalidate();
}

void PathMotion::FreePropertyCopy(LONG id, PropertyHandle value)
{
    if (id != PropPath) {
        TimedBehaviour::FreePropertyCopy(id, value);
        return;
    }
    static_cast<MotionPath*>(value)->Release();
}

POINT PathMotion::PositionAt(const TimeValue* t)
{
    // Outside the span the path has no say and the item stays at its base position.
    if (!IsInForceAt(t))
        return m_basePosition;
    TimeValue relative = RelativeTime(t);
    POINT offset = m_path.PositionAt(&relative);
    return { WrapAdd(m_basePosition.x, offset.x), WrapAdd(m_basePosition.y, offset.y) };
}

POINT PathMotion::ScaleAt(const TimeValue* t)
{
    // Answers the path's factor alone: the base scale is not multiplied in, and the span is not
    // checked.
    TimeValue relative = RelativeTime(t);
    return m_path.ScaleAt(&relative);
}

BOOL PathMotion::SetPositionKeyAt(POINT value, const TimeValue* t)
{
    m_path.SetPositionKey(RelativeTime(t), value);
    return MarkChanged();
}

BOOL PathMotion::SetScaleKeyAt(POINT value, const TimeValue* t)
{
    m_path.SetScaleKey(RelativeTime(t), value);
    return MarkChanged();
}

void PathMotion::BeforeChange() { }

BOOL PathMotion::MarkChanged()
{
    return TRUE;
}

BOOL PathMotion::ApplyToPlacement(RECT* placement, const TimeValue* t)
{
    TimeValue relative = RelativeTime(t);
    POINT position = m_path.PositionAt(&relative);
    POINT scale = m_path.ScaleAt(&relative);
    // Offsets add up, but the three factors multiply, and each carries the model unit scale.
    // Dividing by that scale twice leaves one scaled factor: an incoming 2.0, a base of 1.0 and a
    // key of 0.5 come to 1.0.
    const double factor = 1.0 / (double(ModelUnitScale) * double(ModelUnitScale));
    placement->left = WrapAdd(placement->left, WrapAdd(m_basePosition.x, position.x));
    placement->top = WrapAdd(placement->top, WrapAdd(m_basePosition.y, position.y));
    placement->right
        = TruncToLong(double(m_baseScale.x) * double(placement->right) * double(scale.x) * factor);
    placement->bottom
        = TruncToLong(double(m_baseScale.y) * double(placement->bottom) * double(scale.y) * factor);
    return TRUE;
}

BOOL PathMotion::BoundsAt(const TimeValue* t, RECT* record, BOOL noPath)
{
    // The record is both input and output, so the placement is saved before the bounds overwrite
    // it. Without a target the bounds start as an empty rectangle at the origin.
    RECT placement = *record;
    RECT rect = {};
    // The target's placed bounds at no time: at a time they already follow this motion.
    if (m_pTarget)
        m_pTarget->GetPlacedBounds(rect, nullptr);
    if (!noPath) {
        TimeValue relative = RelativeTime(t);
        m_path.ApplyToRect(&relative, &rect);
    }
    ApplyPlacement(&rect, placement);
    *record = rect;
    return TRUE;
}

BOOL PathMotion::MapRectAt(RECT* record, const TimeValue* t)
{
    RECT placement = *record;
    RECT rect = {};
    // Starts from the target's invalid rectangle instead of its placed bounds, so the result suits
    // repainting rather than hit testing.
    if (m_pTarget)
        m_pTarget->GetInvalidRect(rect, nullptr);
    TimeValue relative = RelativeTime(t);
    m_path.ApplyToRect(&relative, &rect);
    ApplyPlacement(&rect, placement);
    *record = rect;
    return TRUE;
}

BOOL PathMotion::PlacedBoundsAt(RECT* rect, const TimeValue* t)
{
    *rect = BasePlacement();
    return BoundsAt(t, rect, FALSE);
}

BOOL PathMotion::ApplyTransform(const AffineTransform& transform, const TimeValue* t)
{
    return ApplyTransform(transform, t, nullptr, nullptr);
}

BOOL PathMotion::ApplyTransform(
    const AffineTransform& transform, const TimeValue* t, PriorKey* oldPosition, PriorKey* oldScale)
{
    // The reference rectangle leaves out the part being solved for. With a time that is the path,
    // so only the base placement applies; without one it is the base, so a neutral placement is
    // used together with the path.
    RECT before = t ? BasePlacement() : RECT { 0, 0, ModelUnitScale, ModelUnitScale };
    BoundsAt(t, &before, t != nullptr);
    RECT placed;
    PlacedBoundsAt(&placed, t);
    POINT corners[2] = { { placed.left, placed.top }, { placed.right, placed.bottom } };
    transform.MapPoints(corners, 2);
    // The new offset and factor are what carries the reference rectangle onto the transformed
    // corners. If the reference runs from 100 to 300 and the corners land at 150 and 550,
    // position.x is 50 and scale.x is 400 / 200, or 20000000.
    POINT position = { Length(before.left, corners[0].x), Length(before.top, corners[0].y) };
    POINT scale = { ScaleKey(Length(corners[0].x, corners[1].x), Length(before.left, before.right)),
        ScaleKey(Length(corners[1].y, corners[0].y), Length(before.bottom, before.top)) };
    // Without a time the result becomes the new base; no key is touched and the prior-key outputs
    // are not written.
    if (!t) {
        m_basePosition = position;
        m_baseScale = scale;
        return TRUE;
    }

    TimeValue relative = RelativeTime(t);
    POINT positionInForce;
    POINT scaleInForce;
    m_path.KeysInForce(relative, nullptr, &positionInForce, &scaleInForce);
    // Stands in for an output the caller did not ask for, so the code below can write without null
    // checks.
    PriorKey unchanged;
    PriorKey& priorPosition = oldPosition ? *oldPosition : unchanged;
    PriorKey& priorScale = oldScale ? *oldScale : unchanged;
    priorPosition = {};
    priorScale = {};
    if (!SamePoint(position, positionInForce)) {
        // Whether a key existed must be asked before SetPositionKey, which would create it.
        priorPosition
            = { TRUE, m_path.FindKey(relative, MotionPath::PositionChannel) != -1, positionInForce };
        m_path.SetPositionKey(relative, position);
    }
    // A transform that only moves gets no scale key, whatever the computed factor.
    if (MatrixIsNotLinearIdentity(transform.GetMatrix()) && !SamePoint(scale, scaleInForce)) {
        priorScale = { TRUE, m_path.FindKey(relative, MotionPath::ScaleChannel) != -1, scaleInForce };
        m_path.SetScaleKey(relative, scale);
    }
    return MarkChanged();
}

BOOL PathMotion::Invalidate(DrawRequest* request, BOOL flag, POINT offset, const TimeValue* t)
{
    if (!request || !IsInForceAt(t))
        return TRUE;
    RECT rect = BasePlacement();
    MapRectAt(&rect, t);
    if (flag && request->HasTarget() && request->TargetModeIs1())
        ExtendByPath(&rect, offset);
    // The conversion comes before the widening because the margin is counted in device units.
    if (request->m_pContext)
        request->m_pContext->LogicalToDeviceRect(&rect);
    CRect area(rect);
    // Model rectangles can arrive with top and bottom exchanged; widening one in that state would
    // shrink it.
    area.NormalizeRect();
    // Widened up to the ends of the coordinate range, not around them.
    area = CRect(ClampToLong(static_cast<long long>(area.left) - InvalidMargin),
        ClampToLong(static_cast<long long>(area.top) - InvalidMargin),
        ClampToLong(static_cast<long long>(area.right) + InvalidMargin),
        ClampToLong(static_cast<long long>(area.bottom) + InvalidMargin));
    // A null window handle would make the platform invalidate all windows, hence the check.
    if (request->m_hWindow)
        ::InvalidateRect(request->m_hWindow, &area, FALSE);
    return TRUE;
}

BOOL PathMotion::Update(DrawRequest* request, BOOL flag, LONG offsetX, LONG offsetY)
{
    if (!request)
        return TRUE;
    const TimeValue* t0 = request->m_pT0;
    const TimeValue* t1 = request->m_pT1;
    BOOL inForceBefore = IsInForceAt(t0);
    BOOL inForceAfter = IsInForceAt(t1);
    if (!inForceBefore && !inForceAfter)
        return TRUE;
    // Nothing needs repainting when the item is in force at both times with equal position and
    // scale.
    if (inForceBefore && inForceAfter && SamePoint(PositionAt(t1), PositionAt(t0))
        && SamePoint(ScaleAt(t1), ScaleAt(t0)))
        return TRUE;
    // Both the place being left and the one being entered need repainting. Invalidate itself
    // passes over a time at which the motion is not in force.
    Invalidate(request, flag, { offsetX, offsetY }, t0);
    Invalidate(request, flag, { offsetX, offsetY }, t1);
    return TRUE;
}

BOOL PathMotion::HitTest(const TimeValue* t, POINT point)
{
    if (!IsInForceAt(t))
        return FALSE;
    RECT rect;
    PlacedBoundsAt(&rect, t);
    // Model rectangles grow upward; the platform's test wants top below bottom.
    CRect area(rect);
    area.NormalizeRect();
    // The platform's test counts the left and top edges as inside but not the right and bottom
    // ones.
    return ::PtInRect(&area, point);
}

// Reverses ApplyTransform for the same time: a key that existed gets its old value back, and one
// that was inserted is deleted so the earlier key is in force again. A channel not marked as
// changed is left alone.
BOOL PathMotion::RestoreKeys(const TimeValue* t, const PriorKey& position, const PriorKey& scale)
{
    if (!t)
        return FALSE;
    TimeValue relative = RelativeTime(t);
    if (position.changed) {
        if (position.existed)
            m_path.SetPositionKey(relative, position.value);
        else
            m_path.DeleteKey(
                m_path.FindKey(relative, MotionPath::PositionChannel), MotionPath::PositionChannel);
    }
    if (scale.changed) {
        if (scale.existed)
            m_path.SetScaleKey(relative, scale.value);
        else
            m_path.DeleteKey(m_path.FindKey(relative, MotionPath::ScaleChannel), MotionPath::ScaleChannel);
    }
    return MarkChanged();
}

void PathMotion::Serialize(CArchive& ar)
{
    TimedBehaviour::Serialize(ar);
    m_path.Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_basePosition.x << m_basePosition.y << m_baseScale.x << m_baseScale.y;
        // The target is written as an object reference, so a target already in the archive is
        // loaded as that same object and not as a second copy.
        ar.WriteObject(m_pTarget);
        ar << m_nTagWord;
        return;
    }
    ar >> m_basePosition.x >> m_basePosition.y >> m_baseScale.x >> m_baseScale.y;
    m_pTarget = static_cast<TimelineItem*>(ar.ReadObject(RUNTIME_CLASS(TimelineItem)));
    ar >> m_nTagWord;
}

void PathMotion::SetPath(const MotionPath& path)
{
    BeforeChange();
    m_path.Assign(path);
    MarkChanged();
}

RECT PathMotion::BasePlacement() const
{
    return { m_basePosition.x, m_basePosition.y, m_baseScale.x, m_baseScale.y };
}

void PathMotion::ApplyPlacement(RECT* rect, const RECT& placement)
{
    double width = double(static_cast<long long>(rect->right) - rect->left);
    double height = double(static_cast<long long>(rect->bottom) - rect->top);
    // Scaling keeps left and top fixed, and the offset is added only afterwards. A rectangle from
    // 100 to 300 with factor 15000000 and offset 20 first reaches 400, then spans 120 to 420.
    rect->right = WrapAdd(rect->left, TruncToLong(width * (double(placement.right) / ModelUnitScale)));
    rect->bottom = WrapAdd(rect->top, TruncToLong(height * (double(placement.bottom) / ModelUnitScale)));
    rect->left = WrapAdd(rect->left, placement.left);
    rect->right = WrapAdd(rect->right, placement.left);
    rect->top = WrapAdd(rect->top, placement.top);
    rect->bottom = WrapAdd(rect->bottom, placement.top);
}

void PathMotion::EditHook(LONG, LONG) { }

void PathMotion::SecondEditHook(LONG, LONG) { }

// Agrees to any pair, as neither argument is looked at.
BOOL PathMotion::EditPairQuery(LONG, LONG)
{
    return TRUE;
}

BOOL PathMotion::EditQuery()
{
    return FALSE;
}
