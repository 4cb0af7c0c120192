/*
 * Stores pairs that link two items of a page, and the list that owns and deletes those pairs.
 * Copying a pair or a list makes new pairs that name the same items. Forget empties the side that
 * names an item, so a pair can live on with one or both sides null. Loading checks each pair
 * against the page, so the page's children must have been read before its list.
 */
#include "docmodel/LinkPair.h"

#include "docmodel/GraphicItem.h"
#include "docmodel/ImageRefItem.h"
#include "docmodel/ItemGroup.h"

IMPLEMENT_SERIAL(LinkPair, CObject, 1)

LinkPair::LinkPair(ImageRefKind17* first, GraphicItem* second)
    : m_pFirst(first)
    , m_pSecond(second)
{
}

// The taken mark is not carried over, so the loader marks a copy itself.
LinkPair::LinkPair(const LinkPair& other)
    : CObject()
    , m_pFirst(other.m_pFirst)
    , m_pSecond(other.m_pSecond)
{
}

void LinkPair::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteObject(m_pFirst);
        ar.WriteObject(m_pSecond);
        return;
    }
    // ReadObject throws when the stored object is of another class, which makes the casts valid; a
    // stored null comes back as null.
    m_pFirst = static_cast<ImageRefKind17*>(ar.ReadObject(RUNTIME_CLASS(ImageRefKind17)));
    m_pSecond = static_cast<GraphicItem*>(ar.ReadObject(RUNTIME_CLASS(GraphicItem)));
}

void LinkPair::Forget(const TimelineItem* item)
{
    if (item == m_pFirst)
        m_pFirst = nullptr;
    if (item == m_pSecond)
        m_pSecond = nullptr;
}

BOOL LinkPair::Names(const TimelineItem* item) const
{
    // Without the test for null, a null item would match any pair with an empty side.
    return item && (item == m_pFirst || item == m_pSecond);
}

LinkPairList::~LinkPairList()
{
    Clear();
}

void LinkPairList::Clear()
{
    while (!m_pairs.IsEmpty())
        delete static_cast<LinkPair*>(m_pairs.RemoveHead());
}

void LinkPairList::AppendCopies(LinkPairList& target) const
{
    // Appending to the list being walked would lengthen it at every step, and the walk would never
    // end.
    if (&target == this)
        return;
    for (POSITION position = m_pairs.GetHeadPosition(); position;)
        target.Append(new LinkPair(*static_cast<const LinkPair*>(m_pairs.GetNext(position))));
}

LinkPairList* LinkPairList::Clone() const
{
    auto* list = new LinkPairList;
    AppendCopies(*list);
    return list;
}

LinkPair* LinkPairList::FindPair(const TimelineItem* item) const
{
    for (POSITION position = m_pairs.GetHeadPosition(); position;) {
        auto* pair = static_cast<LinkPair*>(m_pairs.GetNext(position));
        if (pair->Names(item))
            return pair;
    }
    return nullptr;
}

void LinkPairList::Append(LinkPair* pair)
{
    m_pairs.AddTail(pair);
}

LinkPair* LinkPairList::GetAt(int index) const
{
    // FindIndex gives no usable position for an index out of range, so it is caught here.
    if (index < 0 || index >= m_pairs.GetCount())
        return nullptr;
    return static_cast<LinkPair*>(m_pairs.GetAt(m_pairs.FindIndex(index)));
}

void LinkPairList::Serialize(CArchive& ar, const ItemGroup& page)
{
    if (ar.IsStoring()) {
        // Checked before anything is written, so a list that is too long leaves no partial count
        // or pairs in the archive.
        if (m_pairs.GetCount() > 0xFFFF)
            AfxThrowArchiveException(CArchiveException::generic);
        ar.WriteCount(DWORD_PTR(m_pairs.GetCount()));
        for (POSITION position = m_pairs.GetHeadPosition(); position;)
            ar.WriteObject(m_pairs.GetNext(position));
        return;
    }
    for (DWORD_PTR count = ar.ReadCount(); count > 0; --count) {
        auto* pair = static_cast<LinkPair*>(ar.ReadObject(RUNTIME_CLASS(LinkPair)));
        // A null entry still uses up one of the count, so the list can end up shorter than the
        // count says.
        if (!pair)
            continue;
        // A file may name one pair twice; each list owns a pair of its own.
        if (pair->m_bTaken)
            pair = new LinkPair(*pair);
        pair->m_bTaken = TRUE;
        // Appended before the check, so that a pair that fails it already belongs to the list and
        // is deleted with it.
        Append(pair);
        // An empty side is accepted; a named item must be a direct child of the page.
        if ((pair->m_pFirst && page.IndexOfChild(pair->m_pFirst) < 0)
            || (pair->m_pSecond && page.IndexOfChild(pair->m_pSecond) < 0))
            AfxThrowArchiveException(CArchiveException::badIndex);
    }
}
