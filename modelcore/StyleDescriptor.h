// The style scheme a group hands down to its children. In the player it carries nothing that
// changes what is shown: it travels through the model and is copied and deleted.
#pragma once

#include "platform/framework.h"

// What a descriptor may be made from; its content is the editing side's.
struct DescriptionRecord;

class StyleDescriptor : public CObject {
    DECLARE_DYNCREATE(StyleDescriptor)
public:
    // Neither constructor uses its arguments.
    explicit StyleDescriptor(LONG first = 0, LONG second = 0);
    StyleDescriptor(const DescriptionRecord* record, LONG first, LONG second = 0);
    StyleDescriptor(const StyleDescriptor& other);
    ~StyleDescriptor() override = default;

    LONG GetKey() const { return m_nKey; }
    BOOL IsEqual(const StyleDescriptor& other) const { return m_nKey == other.m_nKey; }

    // The scheme's operations in their order. Their meaning belongs to the editing side: here each
    // does nothing and answers its constant.
    virtual void Operation01(LONG);
    virtual BOOL Operation02(LONG);
    virtual BOOL Operation03(LONG);
    virtual BOOL Operation04(LONG);
    virtual BOOL Operation05(LONG);
    virtual BOOL Operation06(LONG, LONG);
    virtual BOOL Operation07(LONG);
    virtual BOOL Operation08(LONG);
    virtual BOOL Operation09(LONG, LONG, LONG);
    virtual BOOL Operation10(LONG);
    virtual BOOL Operation11(LONG);
    virtual BOOL Operation12();
    virtual BOOL Operation13(LONG);
    virtual BOOL Operation14();
    virtual BOOL Operation15();
    virtual BOOL Operation16();
    virtual BOOL Operation17();
    virtual BOOL Operation18();
    virtual BOOL Operation19(LONG);
    virtual BOOL Operation20();
    virtual BOOL Operation21(LONG);
    virtual BOOL Operation22();
    virtual BOOL Operation23(LONG);
    virtual BOOL Operation24();
    virtual BOOL Operation25(LONG);
    virtual void Operation26(LONG);
    virtual BOOL Operation27(LONG);
    virtual BOOL Operation28(LONG);
    virtual void Operation29(LONG);

private:
    // No constructor is given a key: every descriptor has key 0 and copies keep it.
    LONG m_nKey = 0;
};
