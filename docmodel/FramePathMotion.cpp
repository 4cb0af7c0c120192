/*
 * Limits copying to motions of its own class and supplies a scale for times when the motion is not
 * in force.
 */
#include "docmodel/FramePathMotion.h"

#include "docmodel/TimelineItem.h"

IMPLEMENT_SERIAL(FramePathMotion, PathMotion, 1)

FramePathMotion::FramePathMotion(TimelineItem* owner)
    : PathMotion(owner)
{
}

BOOL FramePathMotion::CopyFrom(const CObject* other)
{
    if (!other)
        return FALSE;
    // The answer 1 says only that nothing failed; the fields stay as they were.
    if (!other->IsKindOf(RUNTIME_CLASS(FramePathMotion)))
        return TRUE;
    return CopyFields(*static_cast<const FramePathMotion*>(other));
}

POINT FramePathMotion::ScaleAt(const TimeValue* t)
{
    if (IsInForceAt(t))
        return Path().ScaleAtFrame(RelativeTime(t).GetFrames());
    if (Path().FrameCount(MotionPath::ScaleChannel) > 0)
        return Path().ScaleAtFrame(0);
    return { ModelUnitScale, ModelUnitScale };
}
