// The document's list of the objects it owns: an ObjectList with a class of its own.
#pragma once

#include "docmodel/ObjectList.h"

class OwnedObjectList : public ObjectList {
    DECLARE_SERIAL(OwnedObjectList)
public:
    OwnedObjectList() = default;
};
