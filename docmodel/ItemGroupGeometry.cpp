// Groups: fitting to the children, transforms, time rescaling and hit tests.
#include <algorithm>
#include <cmath>
#include <limits>

#include "docmodel/AnimationController.h"
#include "docmodel/ControllerLoan.h"
#include "docmodel/ItemGroup.h"
#include "modelcore/MatrixFunctions.h"
#include "modelcore/ModelArithmetic.h"
#include "render/TransitionEffect.h"

namespace {

// The union of model rectangles (y up), each normalised first; all zero for none.
class RectUnion {
public:
    // Normalising orders the edges numerically, so that min and max work on them; in y-up terms
    // top then holds the lower value. Result swaps the two back: (0, 50, 40, 10) is joined as (0,
    // 10, 40, 50) and comes out as (0, 50, 40, 10).
    void Add(const RECT& rect)
    {
        CRect normalized(rect);
        normalized.NormalizeRect();
        // The first rectangle is taken whole, since joining it to the zero start value would pull
        // the origin in: (100, 100, 200, 200) alone would become (0, 0, 200, 200).
        if (m_bEmpty) {
            m_union = normalized;
            m_bEmpty = false;
            return;
        }
        m_union.left = std::min(m_union.left, normalized.left);
        m_union.top = std::min(m_union.top, normalized.top);
        m_union.right = std::max(m_union.right, normalized.right);
        m_union.bottom = std::max(m_union.bottom, normalized.bottom);
    }
    // Top above bottom.
    CRect Result() const { return CRect(m_union.left, m_union.bottom, m_union.right, m_union.top); }

private:
    CRect m_union;
    bool m_bEmpty = true;
};

// A frame count scaled by the ratio, as a time.
TimeValue ScaledFrames(LONG frames, double ratio)
{
    TimeValue scaled;
    scaled.SetFrames(TruncToLong(double(frames) * ratio));
    return scaled;
}

TimeValue ScaledDuration(const TimeValue& duration, double ratio)
{
    return ScaledFrames(duration.GetFrames(), ratio);
}

void ScaleEffect(TransitionEffect* effect, double ratio)
{
    if (effect)
        effect->SetDuration(ScaledDuration(effect->GetDuration(), ratio));
}

// The factor that maps a length onto another; 1.0 when the old length is 0.
float ScaleFactor(LONG newLength, LONG oldLength)
{
    // Lengths are signed. Two heights that both run downwards, -40 to -80, give 2.0, while
    // opposite directions give a negative factor and so a mirror image. With an old length of 0
    // the axis stays unscaled instead of dividing by zero.
    return oldLength == 0 ? 1.0f : float(double(newLength) / double(oldLength));
}

} // namespace

// The time only chooses which bounds the children report. Once fitted, a call with another time
// changes nothing until the flag is set again. A group without children gets all-zero bounds.
BOOL ItemGroup::FitToChildren(const TimeValue* time)
{
    if (!m_bRelayoutNeeded)
        return TRUE;
    RectUnion area;
    for (int i = 0; i < GetChildCount(); ++i) {
        CRect bounds;
        ChildAt(i)->GetBounds(bounds, time);
        area.Add(bounds);
    }
    SetBounds(area.Result(), nullptr);
    m_bRelayoutNeeded = FALSE;
    return TRUE;
}

void ItemGroup::PrepareInvalidRect(const TimeValue*) { }

void ItemGroup::GetInvalidRect(RECT& rect, const TimeValue* time)
{
    PrepareInvalidRect(time);
    TimelineItem::GetInvalidRect(rect, time);
}

// Works without the re-layout flag, so each call measures the children anew.
BOOL ItemGroup::FitPlacedBounds(const TimeValue* time)
{
    RectUnion area;
    for (int i = 0; i < GetChildCount(); ++i) {
        TimelineItem* child = ChildAt(i);
        // Nested groups are refitted before their rectangle is asked for, so the union is built
        // from the innermost groups outwards.
        if (child->IsKindOf(RUNTIME_CLASS(ItemGroup)))
            static_cast<ItemGroup*>(child)->FitPlacedBounds(time);
        CRect rect;
        child->GetInvalidRect(rect, time);
        area.Add(rect);
    }
    SetPlacedBounds(area.Result(), FALSE);
    return TRUE;
}

BOOL ItemGroup::TransformBy(const AffineTransform& transform, const TimeValue* time)
{
    for (int i = 0; i < GetChildCount(); ++i)
        ChildAt(i)->TransformBy(transform, time);
    // A pure move keeps the linear part an identity, so the cached picture is still right and is
    // kept.
    if (MatrixIsNotLinearIdentity(transform.GetMatrix()))
        ReleaseCache();
    return TRUE;
}

BOOL ItemGroup::ScaleTo(const RECT& rect, const TimeValue* time)
{
    CRect old;
    GetBounds(old, time);
    AffineTransform transform;
    // Moves the old left-top corner onto the new one, then scales about that corner, which
    // therefore stays put. From (0, 100, 200, 0) to (50, 300, 150, 250) the move is 50 and 200 and
    // both factors are 0.5; the right edge goes from 200 to 250 and then to 50 + 200 * 0.5 = 150.
    transform.Translate(rect.left - old.left, rect.top - old.top);
    transform.ScaleAbout(ScaleFactor(rect.right - rect.left, old.right - old.left),
        ScaleFactor(rect.bottom - rect.top, old.bottom - old.top), rect.left, rect.top);
    // Goes to the children directly and not through the group's own TransformBy, so this step does
    // not release the group's cached picture.
    for (int i = 0; i < GetChildCount(); ++i)
        ChildAt(i)->TransformBy(transform, time);
    SetBounds(rect, time);
    return TRUE;
}

BOOL ItemGroup::RescaleChildTimes(const TimeValue& newStart, const TimeValue& newEnd)
{
    // A copy, because the group's start is overwritten below while the children's offsets must
    // still be measured from the old one.
    TimeValue oldStart = *GetStartTime();
    // Widened first, since the difference of two LONG frame counts can overflow a LONG.
    long long oldDuration = (long long)GetEndTime()->GetFrames() - oldStart.GetFrames();
    long long newDuration = (long long)newEnd.GetFrames() - newStart.GetFrames();
    SetStartTime(&newStart);
    SetEndTime(&newEnd);
    // Without a duration there is nothing to stretch.
    if (oldDuration == 0)
        return TRUE;
    // A new duration of 0 gives ratio 0, which puts every child's start and end on the new start
    // and makes the effect and phase durations 0.
    double ratio = newDuration == 0 ? 0.0 : double(newDuration) / double(oldDuration);
    // Children keep their place in the group: their times scale about the group's start.
    auto rescaled = [&](const TimeValue& time) {
        long long offset = (long long)time.GetFrames() - oldStart.GetFrames();
        TimeValue scaled;
        // With a group going from 100..200 to 50..250 the ratio is 2, so a child starting at 130
        // has offset 30 and moves to 50 + 60 = 110. Fractions are cut towards zero, and a result
        // beyond the range of a LONG is clamped, not wrapped.
        scaled.SetFrames(ClampToLong(newStart.GetFrames() + (long long)std::trunc(double(offset) * ratio)));
        return scaled;
    };
    for (int i = 0; i < GetChildCount(); ++i) {
        TimelineItem* child = ChildAt(i);
        TimeValue start = rescaled(*child->GetStartTime());
        TimeValue end = rescaled(*child->GetEndTime());
        child->SetStartTime(&start);
        child->SetEndTime(&end);
        ScaleEffect(child->GetInEffect(), ratio);
        ScaleEffect(child->GetOutEffect(), ratio);
        // The phases belong to AnimationController, and the class check is what makes the cast
        // below valid; other controllers are left alone.
        if (child->GetController() && child->GetController()->IsKindOf(RUNTIME_CLASS(AnimationController))) {
            auto* controller = static_cast<AnimationController*>(child->GetController());
            controller->SetFirstPhaseDuration(ScaledDuration(controller->GetFirstPhaseDuration(), ratio));
            controller->SetSecondPhaseDuration(ScaledDuration(controller->GetSecondPhaseDuration(), ratio));
        }
    }
    return TRUE;
}

BOOL ItemGroup::HitTestChildren(POINT point, LONG margin, const TimeValue* time)
{
    for (int i = 0; i < GetChildCount(); ++i) {
        if (ChildAt(i)->HitTestPoint(point, margin, time))
            return TRUE;
    }
    return FALSE;
}

TimelineItem* ItemGroup::FindChildAt(POINT point, LONG margin, const TimeValue* time)
{
    // Children are drawn first to last, so the search runs backwards to find the topmost one
    // first.
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        TimelineItem* child = ChildAt(i);
        // A nested group answers as a whole: it is returned itself, not the child inside it, and
        // its own AcceptsHitAt decides. For other children this group's AcceptsHitAt decides.
        if (child->IsKindOf(RUNTIME_CLASS(ItemGroup))) {
            if (child->HitTestPoint(point, margin, time) && child->AcceptsHitAt(time))
                return child;
            continue;
        }
        BOOL hit = FALSE;
        {
            // The loan covers the hit test alone; the inner block ends it before AcceptsHitAt is
            // asked and the child is handed out.
            ControllerLoan loan(*this, *child, LoanAimed);
            hit = child->HitTestPoint(point, margin, time);
        }
        if (hit && AcceptsHitAt(time))
            return child;
    }
    return nullptr;
}

BOOL ItemGroup::EditQuery(LONG)
{
    return FALSE;
}

BOOL ItemGroup::EditPairQuery(LONG, LONG)
{
    return FALSE;
}

BOOL ItemGroup::SecondEditPairQuery(LONG, LONG)
{
    return FALSE;
}
