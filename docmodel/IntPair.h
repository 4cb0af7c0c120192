// Two int32 values; the pair stores nothing of its own.
#pragma once

#include "platform/framework.h"

class IntPair : public CObject {
    DECLARE_DYNCREATE(IntPair)
public:
    IntPair() = default;

    LONG m_nFirst = 0;
    LONG m_nSecond = 0;
};
