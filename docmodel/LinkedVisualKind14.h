// A layout page that defines the slots of linked pages as pairs of its own placeholder children:
// the pages built from it hold children owned by those placeholders.
#pragma once

#include "docmodel/LinkPair.h"
#include "docmodel/VisualItem.h"

class LinkedVisualKind14 : public VisualItem {
    DECLARE_SERIAL(LinkedVisualKind14)
public:
    LinkedVisualKind14() = default;
    // The page copy; each pair names the copy's children at the positions the source's elements
    // have among the source's children.
    LinkedVisualKind14(const LinkedVisualKind14& other);
    LinkedVisualKind14& operator=(const LinkedVisualKind14&) = delete;
    ~LinkedVisualKind14() override;

    int GetKind() const override;
    BOOL IsKind(int kind) const override;
    TimelineItem* Clone() const override;
    // Forgets item in every pair that names it, then the page's removal.
    BOOL RemoveChild(TimelineItem* item) override;
    // The page part, then the pairs.
    void Serialize(CArchive& ar) override;

    void AppendPair(ImageRefKind17* first, GraphicItem* second);
    // Null when index is not below the count.
    LinkPair* GetPairAt(int index) const { return m_pairs.GetAt(index); }
    int GetPairCount() const { return m_pairs.GetCount(); }
    void ClearPairs() { m_pairs.Clear(); }

private:
    LinkPairList m_pairs;
};
