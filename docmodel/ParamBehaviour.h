// A simple behaviour with three integer parameters that documents may carry; the player gives them
// no meaning and neither copies nor stores them.
#pragma once

#include "docmodel/SimpleBehaviour.h"

class ParamBehaviour : public SimpleBehaviour {
    DECLARE_SERIAL(ParamBehaviour)
public:
    ParamBehaviour() = default;

    LONG GetParameter(int index) const { return m_parameters[index]; }

private:
    LONG m_parameters[3] = { 1, 100, 0 };
};
