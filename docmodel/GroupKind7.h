// Plain containers that can be tied child by child to another container of the family: the
// children then take their tied attributes from the counterparts. Kinds A and B answer the
// document's first and second further attribute holder.
#pragma once

#include "docmodel/ItemGroup.h"

class AttributeHolder;

class GroupKind7Base : public ItemGroup {
    DECLARE_SERIAL(GroupKind7Base)
public:
    GroupKind7Base() = default;
    GroupKind7Base(const GroupKind7Base& other) = default;
    GroupKind7Base& operator=(const GroupKind7Base& other) = default;

    // An owner of the family ties each child to the owner's child at the same position, as far as
    // the shorter list goes; then the group's own owner.
    BOOL SetOwner(DocumentObject* owner) override;
    // Each answers 1.
    BOOL EditQuery(LONG argument) override;
    BOOL EditPairQuery(LONG first, LONG second) override;
    BOOL SecondEditPairQuery(LONG first, LONG second) override;
};

class GroupKind7 : public GroupKind7Base {
    DECLARE_SERIAL(GroupKind7)
public:
    GroupKind7() = default;
    GroupKind7(const GroupKind7& other) = default;
    GroupKind7& operator=(const GroupKind7& other) = default;

    int GetKind() const override;
    BOOL IsKind(int kind) const override;
    TimelineItem* Clone() const override;
    // None here.
    virtual AttributeHolder* GetAttributeHolder() const;
};

class GroupKind7A : public GroupKind7 {
    DECLARE_SERIAL(GroupKind7A)
public:
    GroupKind7A() = default;
    // A default group assigned from other.
    GroupKind7A(const GroupKind7A& other);

    TimelineItem* Clone() const override;
    // The document's first further holder; none outside a group with a document.
    AttributeHolder* GetAttributeHolder() const override;
};

class GroupKind7B : public GroupKind7 {
    DECLARE_SERIAL(GroupKind7B)
public:
    GroupKind7B() = default;
    GroupKind7B(const GroupKind7B& other);

    TimelineItem* Clone() const override;
    // The document's second further holder.
    AttributeHolder* GetAttributeHolder() const override;
};
