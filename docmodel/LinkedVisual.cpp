/*
 * Keeps a page's slots as pairs that point at two of its children; filling or emptying a slot
 * changes those children and leaves the pair as it is. Drawing refreshes the container first, and
 * the page's own refresh, when the page takes scenes, hands it to its cel source group and then
 * marks it for layout. The pairs do not own the children, so removing a child must also clear it
 * from them. The setters record the flag or the pairs before changing them, and the property
 * methods copy, swap and free those values by id.
 */
#include "docmodel/LinkedVisual.h"

#include "docmodel/CelSourceGroup.h"
#include "docmodel/GraphicItem.h"
#include "docmodel/ImageRefItem.h"
#include "docmodel/LinkedVisualKind14.h"
#include "docmodel/VisualKind9.h"
#include "render/ImageResource.h"

IMPLEMENT_SERIAL(LinkedVisual, VisualItem, 1)
IMPLEMENT_SERIAL(LinkedVisualKind11, LinkedVisual, 1)
IMPLEMENT_SERIAL(LinkedVisualKind12, LinkedVisual, 1)

namespace {

// The last child of the page owned by placeholder, or null.
TimelineItem* LastChildOwnedBy(const ItemGroup& page, const TimelineItem* placeholder)
{
    // Without this test a null placeholder would match the last child that has no owner.
    if (!placeholder)
        return nullptr;
    // Searching from the end makes the last match win: with children 1 and 3 both owned by the
    // placeholder, child 3 is returned.
    for (int i = page.GetChildCount() - 1; i >= 0; --i) {
        TimelineItem* child = page.ChildAt(i);
        if (child->GetOwner() == placeholder)
            return child;
    }
    return nullptr;
}

} // namespace

LinkedVisual::~LinkedVisual()
{
    // Deletes the pairs but not the children they name, before the base destructor runs.
    m_pairs.Clear();
}

int LinkedVisual::GetKind() const
{
    return KindLinkedVisual;
}

BOOL LinkedVisual::IsKind(int kind) const
{
    return ObjectKindIncludes(KindLinkedVisual, kind);
}

BOOL LinkedVisual::TakesScenes() const
{
    return FALSE;
}

DocumentObject* LinkedVisual::GetCompanionOf(VisualKind9*) const
{
    return nullptr;
}

void LinkedVisual::AppendPair(ImageRefKind17* first, GraphicItem* second)
{
    // Either element may be null, as when ApplyLayout finds no matching child; the list owns the
    // new pair.
    RecordChange(PropPairs);
    m_pairs.Append(new LinkPair(first, second));
}

void LinkedVisual::ClearPairs()
{
    // Loading and SwapProperty clear m_pairs directly instead, so they record no change.
    RecordChange(PropPairs);
    m_pairs.Clear();
}

BOOL LinkedVisual::SetFlag(BOOL value)
{
    RecordChange(PropFlag);
    m_bFlag = value;
    return TRUE;
}

BOOL LinkedVisual::ApplyLayout(VisualItem* layout)
{
    // The base call comes first because the lookups below search the children as it leaves them.
    VisualItem::ApplyLayout(layout);
    auto* slots = dynamic_cast<LinkedVisualKind14*>(layout);
    // Any other layout leaves the existing pairs untouched.
    if (!slots)
        return FALSE;
    ClearPairs();
    for (int i = 0; LinkPair* pair = slots->GetPairAt(i); ++i) {
        auto* first = dynamic_cast<ImageRefKind17*>(LastChildOwnedBy(*this, pair->m_pFirst));
        auto* second = dynamic_cast<GraphicItem*>(LastChildOwnedBy(*this, pair->m_pSecond));
        // A missing child, or one of the wrong class, gives a null element, but the pair is still
        // appended so that slot i here stays slot i of the layout.
        AppendPair(first, second);
    }
    return TRUE;
}

BOOL LinkedVisual::PageEditQuery(LONG)
{
    return FALSE;
}

BOOL LinkedVisual::ClearSlot(int index)
{
    LinkPair* pair = m_pairs.GetAt(index);
    if (!pair)
        return TRUE;
    // An element can be null after Forget or an unmatched layout, so each half is handled on its
    // own.
    if (ImageRefKind17* first = pair->m_pFirst) {
        first->SetEnabled(FALSE);
        first->SetReference(nullptr);
    }
    if (GraphicItem* second = pair->m_pSecond) {
        second->SetEnabled(FALSE);
        second->AttachDrawable(nullptr);
    }
    return TRUE;
}

BOOL LinkedVisual::FillSlot(int index, TimelineItem* scene, DocumentObject* object)
{
    LinkPair* pair = m_pairs.GetAt(index);
    if (!pair)
        return FALSE;
    if (ImageRefKind17* first = pair->m_pFirst) {
        first->SetEnabled(TRUE);
        // A scene that would show the slot again (the page's own scene) leaves the slot empty.
        if (first->GetReference() != scene && !first->SetReference(scene))
            first->SetReference(nullptr);
    }
    if (GraphicItem* second = pair->m_pSecond) {
        second->SetEnabled(TRUE);
        // An object that is not an image resource counts as none: the item is enabled but shows no
        // drawable.
        auto* drawable = object && object->IsKindOf(RUNTIME_CLASS(ImageResource))
            ? static_cast<ImageResource*>(object)
            : nullptr;
        // An unchanged drawable is skipped, so refilling a slot with the same object adds no
        // further reference.
        if (second->GetDrawable() != drawable) {
            if (drawable)
                drawable->AddRef();
            second->AttachDrawable(drawable);
        }
    }
    return TRUE;
}

void LinkedVisual::Relayout(BOOL)
{
    SetRelayoutNeeded(TRUE);
    ReleaseCachedImage();
}

BOOL LinkedVisual::Draw(DrawRequest* request)
{
    if (ItemGroup* container = GetContainer())
        container->Refresh();
    return VisualItem::Draw(request);
}

BOOL LinkedVisual::Refresh()
{
    VisualItem::Refresh();
    if (!TakesScenes())
        return TRUE;
    ItemGroup* container = GetContainer();
    if (!container)
        return FALSE;
    // A container of another class fills nothing, but the page is still marked for layout and the
    // answer is still 1.
    if (auto* source = dynamic_cast<CelSourceGroup*>(container))
        source->FillLinkedVisual(this);
    Relayout(FALSE);
    return TRUE;
}

BOOL LinkedVisual::RemoveChild(TimelineItem* item)
{
    // The pairs hold plain pointers, so they let go of the item before the base removes it. The
    // change is recorded once, ahead of the first Forget, and only if some pair names the item. If
    // pairs 0 and 2 do, the loop clears 0, then 2, then finds none.
    if (m_pairs.FindPair(item)) {
        RecordChange(PropPairs);
        while (LinkPair* pair = m_pairs.FindPair(item))
            pair->Forget(item);
    }
    return VisualItem::RemoveChild(item);
}

void LinkedVisual::OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source)
{
    // The class test must precede the cast, and a null source goes to the base. A handled notice
    // stops here and is not passed on to the base.
    if (argument == ChangeDrawableDetaching && source && source->IsKindOf(RUNTIME_CLASS(ImageRefItem))
        && static_cast<ImageRefItem*>(source)->IsInside(this)) {
        Relayout(TRUE);
        Invalidate();
        return;
    }
    VisualItem::OnNotify(subject, code, argument, source);
}

PropertyHandle LinkedVisual::GetPropertyCopy(LONG id)
{
    switch (id) {
    case PropFlag:
        return NewPropertyCell<LONG>(m_bFlag);
    case PropPairs:
        return m_pairs.Clone();
    default:
        return VisualItem::GetPropertyCopy(id);
    }
}

void LinkedVisual::SwapProperty(LONG id, PropertyHandle* value)
{
    switch (id) {
    // Leaves the old value in the cell, so a second call with it restores the flag: flag 1 and
    // cell 0 become flag 0 and cell 1.
    case PropFlag: {
        LONG& cell = PropertyCell<LONG>(*value);
        LONG previous = m_bFlag;
        Notify(NotifyBeforeChange, ChangeBaseProperty, this);
        m_bFlag = cell;
        Notify(NotifyAfterChange, ChangeBaseProperty, this);
        cell = previous;
        return;
    }
    case PropPairs: {
        auto* incoming = static_cast<LinkPairList*>(*value);
        // The old pairs must be cloned before the list is cleared. The incoming list is consumed,
        // a null one leaves the page without pairs, and the caller then owns the clone.
        LinkPairList* previous = m_pairs.Clone();
        m_pairs.Clear();
        if (incoming) {
            incoming->AppendCopies(m_pairs);
            delete incoming;
        }
        *value = previous;
        return;
    }
    default:
        VisualItem::SwapProperty(id, value);
        return;
    }
}

void LinkedVisual::FreePropertyCopy(LONG id, PropertyHandle value)
{
    // The handle carries no type, so id must be the one the copy was made with.
    switch (id) {
    case PropFlag:
        FreePropertyCell<LONG>(value);
        return;
    case PropPairs:
        delete static_cast<LinkPairList*>(value);
        return;
    default:
        VisualItem::FreePropertyCopy(id, value);
        return;
    }
}

void LinkedVisual::Serialize(CArchive& ar)
{
    // The page part goes first, since the pairs refer to children that must already be there when
    // they are loaded.
    VisualItem::Serialize(ar);
    StoringScope storing(*this);
    if (ar.IsStoring()) {
        ar << LONG(m_bFlag);
        m_pairs.Serialize(ar, *this);
        return;
    }
    LONG flag = 0;
    ar >> flag;
    // Any nonzero number loads as TRUE, so 5 becomes 1.
    m_bFlag = flag != 0;
    // Loading the list appends, so pairs from before the load have to go first.
    m_pairs.Clear();
    m_pairs.Serialize(ar, *this);
}

int LinkedVisualKind11::GetKind() const
{
    return KindLinkedVisualKind11;
}

BOOL LinkedVisualKind11::IsKind(int kind) const
{
    return ObjectKindIncludes(KindLinkedVisualKind11, kind);
}

BOOL LinkedVisualKind11::TakesScenes() const
{
    // The flag starts as TRUE, so a new page takes scenes until it is cleared.
    return GetFlag();
}

DocumentObject* LinkedVisualKind11::GetCompanionOf(VisualKind9* scene) const
{
    return scene ? scene->GetSecondCompanion() : nullptr;
}

int LinkedVisualKind12::GetKind() const
{
    return KindLinkedVisualKind12;
}

BOOL LinkedVisualKind12::IsKind(int kind) const
{
    return ObjectKindIncludes(KindLinkedVisualKind12, kind);
}

// TakesScenes is not overridden for this kind, so its Refresh stops after the base refresh and no
// slots are filled.
DocumentObject* LinkedVisualKind12::GetCompanionOf(VisualKind9* scene) const
{
    return scene ? scene->GetFirstCompanion() : nullptr;
}
