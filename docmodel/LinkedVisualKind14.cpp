/*
 * Keeps the placeholder pairs that linked pages read by index when a layout is applied to them.
 * The pairs point at this page's own children without owning them, so copying, removal and loading
 * each have to keep pairs and children in step.
 */
#include "docmodel/LinkedVisualKind14.h"

#include "docmodel/GraphicItem.h"
#include "docmodel/ImageRefItem.h"

IMPLEMENT_SERIAL(LinkedVisualKind14, VisualItem, 1)

LinkedVisualKind14::LinkedVisualKind14(const LinkedVisualKind14& other)
    : VisualItem(other)
{
    for (int i = 0; LinkPair* pair = other.GetPairAt(i); ++i) {
        // Elements are matched by position: a source pair naming children 2 and 5 gives a pair
        // naming the copy's children 2 and 5.
        auto* first = dynamic_cast<ImageRefKind17*>(ChildAt(other.IndexOfChild(pair->m_pFirst)));
        auto* second = dynamic_cast<GraphicItem*>(ChildAt(other.IndexOfChild(pair->m_pSecond)));
        if (first && !first->IsKind(KindImageRefKind17))
            first = nullptr;
        if (second && !second->IsKind(KindGraphicItem))
            second = nullptr;
        // Appended even with null elements, so slot indexes match the source's.
        AppendPair(first, second);
    }
}

LinkedVisualKind14::~LinkedVisualKind14()
{
    m_pairs.Clear();
}

int LinkedVisualKind14::GetKind() const
{
    return KindLinkedVisualKind14;
}

BOOL LinkedVisualKind14::IsKind(int kind) const
{
    return ObjectKindIncludes(KindLinkedVisualKind14, kind);
}

TimelineItem* LinkedVisualKind14::Clone() const
{
    return new LinkedVisualKind14(*this);
}

void LinkedVisualKind14::AppendPair(ImageRefKind17* first, GraphicItem* second)
{
    m_pairs.Append(new LinkPair(first, second));
}

BOOL LinkedVisualKind14::RemoveChild(TimelineItem* item)
{
    // Each Forget clears the item from the pair found, so the loop ends once no pair names it.
    while (LinkPair* pair = m_pairs.FindPair(item))
        pair->Forget(item);
    return VisualItem::RemoveChild(item);
}

void LinkedVisualKind14::Serialize(CArchive& ar)
{
    VisualItem::Serialize(ar);
    StoringScope storing(*this);
    // Only loading clears, because it appends to the list; storing still needs the pairs.
    if (ar.IsLoading())
        m_pairs.Clear();
    m_pairs.Serialize(ar, *this);
}
