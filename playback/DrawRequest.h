// The parameter object of one draw, time step or play command: what the model reads of it.
#pragma once

#include "platform/framework.h"

class MaskedImage;
class RenderContext;
class TimeValue;

class DrawRequest : public CObject {
public:
    // The context all drawing of the call goes through; not owned.
    RenderContext* m_pContext = nullptr;
    // Passed down by groups while an effect frame draws.
    void* m_pExtra = nullptr;
    // The target rectangle in logical units, or a placement record while items compose motions.
    RECT* m_pBounds = nullptr;
    // The earlier time of a time step, and the time to draw at (or the later time of a step).
    const TimeValue* m_pT0 = nullptr;
    const TimeValue* m_pT1 = nullptr;
    // The current transition step's mask while an effect step draws.
    MaskedImage* m_pStepMask = nullptr;
};
