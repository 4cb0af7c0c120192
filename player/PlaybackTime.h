// The frame arithmetic of the playback window's times.
#pragma once

#include "modelcore/TimeValue.h"

// One frame later, normalised.
inline void AdvanceOneFrame(TimeValue& time)
{
    time.Normalize(time.GetHours(), time.GetMinutes(), time.GetSeconds(), time.GetFrameInSecond() + 1);
}

// Hours, minutes and seconds 0 and a fraction of 0.0 of either sign.
inline bool IsExactlyZero(const TimeValue& time)
{
    return time.GetHours() == 0 && time.GetMinutes() == 0 && time.GetSeconds() == 0
        && time.GetFraction() == 0.0;
}
