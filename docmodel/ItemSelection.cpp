/*
 * Keeps a list of items that belong to other groups, using the group's child list without
 * attaching the items. Add, Remove and Clear find the items' top group, announce the change, alter
 * the list and announce it again; without notify both notices are left out. InsertionIndex keeps
 * selected siblings in the order of their container, unless the caller asks for a plain append.
 * Bounds are worked out from the items at each call.
 */
#include "docmodel/ItemSelection.h"

#include <algorithm>
#include <unordered_set>

IMPLEMENT_SERIAL(ItemSelection, ItemGroup, 1)

ItemSelection::ItemSelection()
{
    // Has to be off before the first item goes in, which is why the copy constructor runs this one
    // first.
    m_bAttachChildren = FALSE;
}

// Delegates to the default constructor instead of copying the group part, which would clone the
// children. The copy therefore names the same items as the original.
ItemSelection::ItemSelection(const ItemSelection& other)
    : ItemSelection()
{
    TimelineItem::CopyFrom(other);
    SelectAll(&other);
}

ItemSelection& ItemSelection::operator=(const ItemSelection& other)
{
    if (&other != this) {
        TimelineItem::CopyFrom(other);
        SelectAll(&other);
    }
    return *this;
}

TimelineItem* ItemSelection::Clone() const
{
    return new ItemSelection(*this);
}

// Skips the group's version, which would hand the document on to every selected item.
BOOL ItemSelection::SetDocument(TimelineDocument* document)
{
    return TimelineItem::SetDocument(document);
}

void ItemSelection::GetBounds(RECT& rect, const TimeValue* time)
{
    rect = {};
    for (int i = 0; i < GetChildCount(); ++i) {
        CRect bounds;
        ChildAt(i)->GetBounds(bounds, time);
        bounds.NormalizeRect();
        if (i == 0) {
            rect = bounds;
            continue;
        }
        rect.left = std::min(rect.left, bounds.left);
        rect.top = std::min(rect.top, bounds.top);
        rect.right = std::max(rect.right, bounds.right);
        rect.bottom = std::max(rect.bottom, bounds.bottom);
    }
    // The union was built from normalised rectangles, where top is the smaller value; the swap
    // turns it back to y-up order. Items spanning 10 to 30 and 20 to 50 give top 50 and bottom 10.
    std::swap(rect.top, rect.bottom);
}

BOOL ItemSelection::Invalidate()
{
    if (m_bInvalidating || GetChildCount() == 0)
        return TRUE;
    // Raised before the notice goes out, because the handling of the notice or of an item's
    // invalidation may lead back here.
    m_bInvalidating = TRUE;
    if (ItemGroup* top = FindTopGroup(nullptr))
        top->OnNotify(this, NotifyAfterChange, ChangeProperty, this);
    for (int i = 0; i < GetChildCount(); ++i)
        ChildAt(i)->Invalidate();
    m_bInvalidating = FALSE;
    return TRUE;
}

BOOL ItemSelection::Contains(const TimelineItem* item) const
{
    return IndexOfChild(item) >= 0;
}

BOOL ItemSelection::Add(TimelineItem* item, BOOL keep, BOOL notify, BOOL unordered)
{
    // An item is held at most once. One that is already selected ends the call here, so the others
    // stay selected even without keep.
    if (!item || Contains(item))
        return TRUE;
    // Found before anything changes, so that both notices reach the same group.
    ItemGroup* top = notify ? FindTopGroup(item) : nullptr;
    if (notify)
        BeforeChange(top);
    if (!keep) {
        CWaitCursor wait;
        RemoveAllChildren();
    }
    // Worked out after the clearing, so that it fits the list as it is now. An index of -1 makes
    // ChildAt answer null, and InsertChild then appends.
    int index = unordered ? -1 : InsertionIndex(item);
    InsertChild(item, ChildAt(index), FALSE);
    if (notify)
        AfterChange(top);
    return TRUE;
}

BOOL ItemSelection::Remove(TimelineItem* item, BOOL notify)
{
    if (!Contains(item))
        return TRUE;
    ItemGroup* top = notify ? FindTopGroup(item) : nullptr;
    if (notify)
        BeforeChange(top);
    RemoveChild(item);
    if (notify)
        AfterChange(top);
    return TRUE;
}

BOOL ItemSelection::Clear(BOOL notify)
{
    CWaitCursor wait;
    // Must be found while items are still selected; an emptied selection leads to no group, and
    // the second notice would be lost.
    ItemGroup* top = notify ? FindTopGroup(nullptr) : nullptr;
    if (notify)
        BeforeChange(top);
    BOOL removed = RemoveAllChildren();
    if (notify)
        AfterChange(top);
    return removed;
}

BOOL ItemSelection::SelectAll(const ItemGroup* group)
{
    // Clearing first would empty the very list that is to be copied. A null group, by contrast,
    // just clears the selection.
    if (group == this)
        return TRUE;
    Clear(FALSE);
    for (int i = 0; group && i < group->GetChildCount(); ++i)
        Add(group->ChildAt(i), TRUE, FALSE, TRUE);
    return TRUE;
}

BOOL ItemSelection::Equals(const ItemSelection& other) const
{
    if (GetChildCount() != other.GetChildCount())
        return FALSE;
    for (int i = 0; i < GetChildCount(); ++i) {
        if (ChildAt(i) != other.ChildAt(i))
            return FALSE;
    }
    return TRUE;
}

SelectionClipboardFormat ItemSelection::GetClipboardFormat() const
{
    // The first visual item decides and later ones are not looked at; items of other kinds are
    // passed over, and a selection without any visual item gives FormatA.
    for (int i = 0; i < GetChildCount(); ++i) {
        const TimelineItem* item = ChildAt(i);
        if (!item->IsKind(KindVisualItem))
            continue;
        if (item->IsKind(KindVisualKind9))
            return SelectionClipboardFormat::FormatB;
        if (item->IsKind(KindLinkedVisualKind12))
            return SelectionClipboardFormat::FormatF;
        if (item->IsKind(KindLinkedVisualKind11))
            return SelectionClipboardFormat::FormatE;
        return SelectionClipboardFormat::FormatC;
    }
    return SelectionClipboardFormat::FormatA;
}

void ItemSelection::BeforeChange(ItemGroup* topGroup)
{
    if (topGroup)
        topGroup->OnNotify(this, NotifyAfterChange, ChangeSelectionChanging, this);
}

void ItemSelection::AfterChange(ItemGroup* topGroup)
{
    if (topGroup)
        topGroup->OnNotify(this, NotifyAfterChange, ChangeSelectionChanged, this);
}

ItemGroup* ItemSelection::FindTopGroup(const TimelineItem* item) const
{
    const TimelineItem* start = GetChildCount() > 0 ? FirstChild() : item;
    ItemGroup* top = start ? start->GetContainer() : nullptr;
    // A damaged file can close the container links into a ring.
    std::unordered_set<const ItemGroup*> visited;
    // The climb stops at a group it has already left. In a ring of A and B it goes A, B, A, and
    // ends there because A is already recorded.
    while (top && top->GetContainer() && visited.insert(top).second)
        top = top->GetContainer();
    return top;
}

// Finds the nearest selected sibling behind the item. In a container A, B, C, D with A, C and D
// selected, B has index 1; C at 2 beats D at 3, so the answer is C's place in the selection, 1. An
// item without a container, or with no selected sibling behind it, gives -1.
int ItemSelection::InsertionIndex(const TimelineItem* item) const
{
    const ItemGroup* container = item->GetContainer();
    if (!container)
        return -1;
    int own = container->IndexOfChild(item);
    int bestInContainer = container->GetChildCount();
    int best = -1;
    for (int i = 0; i < GetChildCount(); ++i) {
        const TimelineItem* selected = ChildAt(i);
        if (selected->GetContainer() != container)
            continue;
        int index = container->IndexOfChild(selected);
        if (index > own && index < bestInContainer) {
            bestInContainer = index;
            best = i;
        }
    }
    return best;
}
