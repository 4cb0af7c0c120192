// A behaviour with no data of its own: the base of motion paths.
#pragma once

#include "docmodel/TimedBehaviour.h"

class SimpleBehaviour : public TimedBehaviour {
    DECLARE_SERIAL(SimpleBehaviour)
public:
    SimpleBehaviour() = default;
};
