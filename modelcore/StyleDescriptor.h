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
    // does nothing and answers its constant from the table below.
    virtual void Operation01(LONG) { }
    virtual BOOL Operation02(LONG) { return Answers[2]; }
    virtual BOOL Operation03(LONG) { return Answers[3]; }
    virtual BOOL Operation04(LONG) { return Answers[4]; }
    virtual BOOL Operation05(LONG) { return Answers[5]; }
    virtual BOOL Operation06(LONG, LONG) { return Answers[6]; }
    virtual BOOL Operation07(LONG) { return Answers[7]; }
    virtual BOOL Operation08(LONG) { return Answers[8]; }
    virtual BOOL Operation09(LONG, LONG, LONG) { return Answers[9]; }
    virtual BOOL Operation10(LONG) { return Answers[10]; }
    virtual BOOL Operation11(LONG) { return Answers[11]; }
    virtual BOOL Operation12() { return Answers[12]; }
    virtual BOOL Operation13(LONG) { return Answers[13]; }
    virtual BOOL Operation14() { return Answers[14]; }
    virtual BOOL Operation15() { return Answers[15]; }
    virtual BOOL Operation16() { return Answers[16]; }
    virtual BOOL Operation17() { return Answers[17]; }
    virtual BOOL Operation18() { return Answers[18]; }
    virtual BOOL Operation19(LONG) { return Answers[19]; }
    virtual BOOL Operation20() { return Answers[20]; }
    virtual BOOL Operation21(LONG) { return Answers[21]; }
    virtual BOOL Operation22() { return Answers[22]; }
    virtual BOOL Operation23(LONG) { return Answers[23]; }
    virtual BOOL Operation24() { return Answers[24]; }
    virtual BOOL Operation25(LONG) { return Answers[25]; }
    virtual void Operation26(LONG) { }
    virtual BOOL Operation27(LONG) { return Answers[27]; }
    virtual BOOL Operation28(LONG) { return Answers[28]; }
    virtual void Operation29(LONG) { }

private:
    // What each operation answers, by its number (from 1); one that answers nothing has 0.
    static constexpr BOOL Answers[30]
        = { 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0 };

    // No constructor is given a key: every descriptor has key 0 and copies keep it.
    LONG m_nKey = 0;
};
