// The identification scheme a group hands down to its children. In the player it carries nothing
// that changes what is shown: it travels through the model and is copied and deleted.
#pragma once

#include "platform/framework.h"

class IdDescriptor : public CObject {
    DECLARE_DYNCREATE(IdDescriptor)
public:
    IdDescriptor() = default;
    IdDescriptor(const IdDescriptor& other);

    LONG GetId() const { return m_nId; }
    BOOL IsEqual(const IdDescriptor& other) const { return m_nId == other.m_nId; }

private:
    // No constructor is given an id: every descriptor has id 0 and copies keep it.
    LONG m_nId = 0;
};
