// The base of the behaviours that a timeline item holds in its controller slot.
#pragma once

#include "docmodel/DocumentObject.h"

class TimedBehaviour : public DocumentObject {
    DECLARE_DYNAMIC(TimedBehaviour)
protected:
    TimedBehaviour() = default;
};
