// The slots of linked pages: a pair of an image reference that shows a scene and a graphic item
// that shows an object of that scene, both children of the page that holds the pair, and the
// ordered list of pairs a page owns.
#pragma once

#include "platform/framework.h"

class GraphicItem;
class ImageRefKind17;
class ItemGroup;
class TimelineItem;

class LinkPair : public CObject {
    DECLARE_SERIAL(LinkPair)
public:
    LinkPair() = default;
    LinkPair(ImageRefKind17* first, GraphicItem* second);
    LinkPair(const LinkPair& other);
    LinkPair& operator=(const LinkPair&) = delete;

    // Both as object references; read back as an image reference and a graphic item.
    void Serialize(CArchive& ar) override;

    // Clears whichever element is item.
    void Forget(const TimelineItem* item);
    BOOL Names(const TimelineItem* item) const;

    // Neither is referenced: the page that holds the pair holds them as children.
    ImageRefKind17* m_pFirst = nullptr;
    GraphicItem* m_pSecond = nullptr;
    // Set once a list has taken the pair read from a file.
    BOOL m_bTaken = FALSE;
};

class LinkPairList {
public:
    LinkPairList() = default;
    LinkPairList(const LinkPairList&) = delete;
    LinkPairList& operator=(const LinkPairList&) = delete;
    // Deletes every pair.
    ~LinkPairList();

    // Deletes every pair, front to back.
    void Clear();
    // Appends a copy of each pair to target (nothing when target is this list).
    void AppendCopies(LinkPairList& target) const;
    LinkPairList* Clone() const;
    // The first pair naming item, or null.
    LinkPair* FindPair(const TimelineItem* item) const;
    void Append(LinkPair* pair);
    // Null when index is out of range.
    LinkPair* GetAt(int index) const;
    int GetCount() const { return m_pairs.GetCount(); }

    // A 16-bit count and each pair as an object reference; loading appends. A pair naming
    // something that is not a child of the page fails the load.
    void Serialize(CArchive& ar, const ItemGroup& page);

private:
    CObList m_pairs { 10 };
};
