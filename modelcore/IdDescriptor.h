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
    // does nothing and answers its constant from the table below.
    virtual void Operation01(LONG) { }
    virtual BOOL Operation02() { return Answers[2]; }
    virtual BOOL Operation03(LONG, LONG, LONG) { return Answers[3]; }
    virtual BOOL Operation04(LONG) { return Answers[4]; }
    virtual BOOL Operation05() { return Answers[5]; }
    virtual BOOL Operation06(LONG) { return Answers[6]; }
    virtual BOOL Operation07(LONG) { return Answers[7]; }
    virtual BOOL Operation08(LONG) { return Answers[8]; }
    virtual BOOL Operation09() { return Answers[9]; }
    virtual BOOL Operation10() { return Answers[10]; }
    virtual BOOL Operation11(LONG) { return Answers[11]; }
    virtual BOOL Operation12() { return Answers[12]; }
    virtual BOOL Operation13(LONG) { return Answers[13]; }
    virtual BOOL Operation14(LONG) { return Answers[14]; }
    virtual BOOL Operation15() { return Answers[15]; }
    virtual BOOL Operation16(LONG) { return Answers[16]; }
    virtual void Operation17(LONG) { }

private:
    // What each operation answers, by its number (from 1); one that answers nothing has 0.
    static constexpr BOOL Answers[18] = { 0, 0, 0, 1, 1, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0 };

    // No constructor is given an id: every descriptor has id 0 and copies keep it.
    LONG m_nId = 0;
};
