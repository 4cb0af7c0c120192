// The selected items of a group, held as the children of a group of their own in the order in
// which their containers hold them; the items keep their containers. The selection can move and
// invalidate its items at once and tells the top group of the items before and after it changes.
#pragma once

#include "docmodel/ItemGroup.h"

// The clipboard formats a selection's items are copied under, by the letters the document
// registers them by.
enum class SelectionClipboardFormat {
    FormatA,
    FormatB,
    FormatC,
    FormatE,
    FormatF,
};

class ItemSelection : public ItemGroup {
    DECLARE_SERIAL(ItemSelection)
public:
    ItemSelection();
    // The item part of other, then other's items.
    ItemSelection(const ItemSelection& other);
    ItemSelection& operator=(const ItemSelection& other);

    TimelineItem* Clone() const override;
    // The selection's own document only, not its items'.
    BOOL SetDocument(TimelineDocument* document) override;
    // The union of the items' bounds (top >= bottom); all zero when nothing is selected.
    void GetBounds(RECT& rect, const TimeValue* time) override;
    // Tells the top group (selection, 2, 1006, selection) and invalidates every item; a call
    // made while that runs does nothing.
    BOOL Invalidate() override;

    // A null item gives 0.
    BOOL Contains(const TimelineItem* item) const;
    // Adds the item, after clearing the selection unless keep is set. Unless unordered, the item
    // goes before the first selected sibling that follows it in their container.
    BOOL Add(TimelineItem* item, BOOL keep, BOOL notify, BOOL unordered);
    BOOL Select(TimelineItem* item) { return Add(item, TRUE, FALSE, FALSE); }
    // Answers 1 whether or not the item was selected; an item that was not changes nothing.
    BOOL Remove(TimelineItem* item, BOOL notify);
    BOOL Deselect(TimelineItem* item) { return Remove(item, FALSE); }
    // Under the wait cursor.
    BOOL Clear(BOOL notify = FALSE);
    // Every child of the group, in its order, without notices.
    BOOL SelectAll(const ItemGroup* group);
    // The same items at every position.
    BOOL Equals(const ItemSelection& other) const;
    // By the first selected visual item: a scene, a kind 12 or 11 linked visual, another visual.
    SelectionClipboardFormat GetClipboardFormat() const;

protected:
    // Send the top group (selection, 2, 1004, selection) and (selection, 2, 1003, selection);
    // nothing without a top group.
    virtual void BeforeChange(ItemGroup* topGroup);
    virtual void AfterChange(ItemGroup* topGroup);

private:
    // Climbs from the first selected item's container, or from the item's when nothing is
    // selected, to the group that has no container.
    ItemGroup* FindTopGroup(const TimelineItem* item) const;
    // The index before which an item joins the selection in its container's order, or -1.
    int InsertionIndex(const TimelineItem* item) const;

    BOOL m_bInvalidating = FALSE;
};
