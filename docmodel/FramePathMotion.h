// The path motion that an item makes for itself when it is first transformed at a time. Outside its
// span it keeps the path's first scale.
#pragma once

#include "docmodel/PathMotion.h"

class FramePathMotion : public PathMotion {
    DECLARE_SERIAL(FramePathMotion)
public:
    FramePathMotion() = default;
    explicit FramePathMotion(TimelineItem* owner);

    // 0 for null; 1 without copying for an object that is not a frame path motion.
    BOOL CopyFrom(const CObject* other) override;
    // In force: the path's scale at t; otherwise its first entry, or 1.0 without a scale table.
    POINT ScaleAt(const TimeValue* t) override;
};
