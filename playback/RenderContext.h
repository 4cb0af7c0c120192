// The drawing context of every draw, hit test and invalidation of a model object.
#pragma once

#include "platform/win32.h"

class RenderContext {
public:
    // Converts a rectangle from logical to device units in place, as its two corner points.
    void LogicalToDeviceRect(RECT* rect);
};
