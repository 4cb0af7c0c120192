/*
 * Groups that take another group of the same family as owner and pair their children with its
 * children by position. Two further kinds look up an attribute holder in the document of their
 * container and differ only in the index they ask for.
 */
#include "docmodel/GroupKind7.h"

#include <algorithm>

#include "docmodel/TimelineDocument.h"

IMPLEMENT_SERIAL(GroupKind7Base, ItemGroup, 1)
IMPLEMENT_SERIAL(GroupKind7, GroupKind7Base, 1)
IMPLEMENT_SERIAL(GroupKind7A, GroupKind7, 1)
IMPLEMENT_SERIAL(GroupKind7B, GroupKind7, 1)

namespace {

// The document is reached through the container, so a group that lies in no container gets null.
AttributeHolder* FurtherHolder(const TimelineItem& group, int index)
{
    ItemGroup* container = group.GetContainer();
    TimelineDocument* document = container ? container->GetDocument() : nullptr;
    return document ? document->GetFurtherHolder(index) : nullptr;
}

} // namespace

BOOL GroupKind7Base::EditQuery(LONG)
{
    return TRUE;
}

BOOL GroupKind7Base::EditPairQuery(LONG, LONG)
{
    return TRUE;
}

BOOL GroupKind7Base::SecondEditPairQuery(LONG, LONG)
{
    return TRUE;
}

BOOL GroupKind7Base::SetOwner(DocumentObject* owner)
{
    if (owner && owner->IsKindOf(RUNTIME_CLASS(GroupKind7Base))) {
        auto* other = static_cast<GroupKind7Base*>(owner);
        // With 3 children here and 5 in the owner, positions 0 to 2 are tied and the owner's last
        // two stay unpaired.
        int count = std::min(GetChildCount(), other->GetChildCount());
        for (int i = 0; i < count; ++i) {
            if (TimelineItem* child = ChildAt(i))
                child->SetOwner(other->ChildAt(i));
        }
    }
    // Reached for every owner, null included; an owner outside the family skips the pairing above.
    return ItemGroup::SetOwner(owner);
}

int GroupKind7::GetKind() const
{
    return KindGroupKind7;
}

BOOL GroupKind7::IsKind(int kind) const
{
    return ObjectKindIncludes(KindGroupKind7, kind);
}

TimelineItem* GroupKind7::Clone() const
{
    return new GroupKind7(*this);
}

AttributeHolder* GroupKind7::GetAttributeHolder() const
{
    return nullptr;
}

// The assignment clones other's children, so the copy shares none of them.
GroupKind7A::GroupKind7A(const GroupKind7A& other)
    : GroupKind7()
{
    ItemGroup::operator=(other);
}

TimelineItem* GroupKind7A::Clone() const
{
    return new GroupKind7A(*this);
}

AttributeHolder* GroupKind7A::GetAttributeHolder() const
{
    return FurtherHolder(*this, 0);
}

GroupKind7B::GroupKind7B(const GroupKind7B& other)
    : GroupKind7()
{
    ItemGroup::operator=(other);
}

TimelineItem* GroupKind7B::Clone() const
{
    return new GroupKind7B(*this);
}

AttributeHolder* GroupKind7B::GetAttributeHolder() const
{
    return FurtherHolder(*this, 1);
}
