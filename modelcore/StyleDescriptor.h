// The style scheme a group hands down to its children. In the player it carries nothing that
// changes what is shown: it travels through the model and is copied and deleted.
#pragma once

#include "platform/framework.h"

class StyleDescriptor : public CObject {
    DECLARE_DYNCREATE(StyleDescriptor)
public:
    StyleDescriptor() = default;
    StyleDescriptor(const StyleDescriptor& other);

    LONG GetKey() const { return m_nKey; }
    BOOL IsEqual(const StyleDescriptor& other) const { return m_nKey == other.m_nKey; }

private:
    // No constructor is given a key: every descriptor has key 0 and copies keep it.
    LONG m_nKey = 0;
};
