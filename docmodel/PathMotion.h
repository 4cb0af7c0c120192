// The behaviour that moves and sizes its target item along a motion path: what a timeline item
// asks of the motion in its controller slot.
#pragma once

#include "docmodel/AffineTransform.h"
#include "docmodel/TimeValue.h"
#include "docmodel/TimedBehaviour.h"

class TimelineItem;

class PathMotion : public TimedBehaviour {
    DECLARE_DYNAMIC(PathMotion)
public:
    // Aims the motion at the item it acts on; the motion takes the item's start and end.
    virtual BOOL SetTarget(TimelineItem* item) = 0;
    virtual PathMotion* Clone() const = 0;
    // The time step from the request's t0 to its t1; flag and offset go on to the invalidation.
    virtual BOOL Update(DrawRequest* request, BOOL flag, LONG offsetX, LONG offsetY) = 0;
    // Composes the motion at t into a placement record (dx, dy, sx, sy; 10000000 is 1.0).
    virtual BOOL ApplyToPlacement(RECT* placement, const TimeValue* t) = 0;
    // Takes a placement record and answers the target's rectangle at t moved and sized by it.
    virtual BOOL MapRectAt(RECT* record, const TimeValue* t) = 0;
    // The animated target's bounds at t.
    virtual BOOL PlacedBoundsAt(RECT* rect, const TimeValue* t) = 0;
    // Key the path at t (measured on the target's timeline).
    virtual BOOL SetPositionKeyAt(POINT value, const TimeValue* t) = 0;
    virtual BOOL SetScaleKeyAt(POINT value, const TimeValue* t) = 0;
    // Records an affine change of the target at t as position and scale keys.
    virtual BOOL ApplyTransform(const AffineTransform& transform, const TimeValue* t) = 0;

protected:
    PathMotion() = default;
};
