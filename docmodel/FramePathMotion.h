// The path motion that an item makes for itself when it is first transformed at a time.
#pragma once

#include "docmodel/PathMotion.h"

class FramePathMotion : public PathMotion {
    DECLARE_DYNAMIC(FramePathMotion)
protected:
    FramePathMotion() = default;
};
