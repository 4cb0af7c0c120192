// The identification scheme a group hands down to its children. In the player it carries nothing
// that changes what is shown: it travels through the model and is copied and deleted.
#pragma once

#include "platform/framework.h"

struct DescriptionRecord;

class IdDescriptor : public CObject {
    DECLARE_DYNCREATE(IdDescriptor)
public:
    // Neither constructor uses its arguments.
    explicit IdDescriptor(LONG first = 0, LONG second = 0);
    IdDescriptor(const DescriptionRecord* record, LONG first, LONG second = 0);
    IdDescriptor(const IdDescriptor& other);
    ~IdDescriptor() override = default;

    LONG GetId() const { return m_nId; }
    BOOL IsEqual(const IdDescriptor& other) const { return m_nId == other.m_nId; }

    // The scheme's operations in their order. Their meaning belongs to the editing side: here each
    // does nothing and answers its constant.
    virtual void Operation01(LONG);
    virtual BOOL Operation02();
    virtual BOOL Operation03(LONG, LONG, LONG);
    virtual BOOL Operation04(LONG);
    virtual BOOL Operation05();
    virtual BOOL Operation06(LONG);
    virtual BOOL Operation07(LONG);
    virtual BOOL Operation08(LONG);
    virtual BOOL Operation09();
    virtual BOOL Operation10();
    virtual BOOL Operation11(LONG);
    virtual BOOL Operation12();
    virtual BOOL Operation13(LONG);
    virtual BOOL Operation14(LONG);
    virtual BOOL Operation15();
    virtual BOOL Operation16(LONG);
    virtual void Operation17(LONG);

private:
    // No constructor is given an id: every descriptor has id 0 and copies keep it.
    LONG m_nId = 0;
};
