// The richest behaviour of an item's controller slot: a path motion with play commands and two
// phase durations that follow the item's times.
#pragma once

#include "docmodel/PathMotion.h"

class AnimationController : public PathMotion {
    DECLARE_DYNAMIC(AnimationController)
public:
    static constexpr LONG PropFirstPhaseDuration = 488;
    static constexpr LONG PropSecondPhaseDuration = 512;

    virtual BOOL HandleEvent(int command, DrawRequest* request) = 0;
    virtual const TimeValue& GetFirstPhaseDuration() const = 0;
    virtual const TimeValue& GetSecondPhaseDuration() const = 0;
    // Record the property, then assign.
    virtual BOOL SetFirstPhaseDuration(const TimeValue& duration) = 0;
    virtual BOOL SetSecondPhaseDuration(const TimeValue& duration) = 0;

protected:
    AnimationController() = default;
};
