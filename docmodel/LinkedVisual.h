// Linked pages: pages whose slots (pairs of an image reference and a graphic item among their
// children) their container, a cel source group, fills with consecutive scenes of the show. Kind 11
// takes the scenes while its flag is set and answers a scene's second companion; kind 12 answers
// the first.
#pragma once

#include "docmodel/LinkPair.h"
#include "docmodel/VisualItem.h"

class VisualKind9;

class LinkedVisual : public VisualItem {
    DECLARE_SERIAL(LinkedVisual)
public:
    static constexpr LONG PropFlag = 376;
    static constexpr LONG PropPairs = 380;

    LinkedVisual() = default;
    LinkedVisual(const LinkedVisual&) = delete;
    LinkedVisual& operator=(const LinkedVisual&) = delete;
    ~LinkedVisual() override;

    int GetKind() const override;
    BOOL IsKind(int kind) const override;
    // The container is refreshed first, so that it can hand out its scenes.
    BOOL Draw(DrawRequest* request) override;
    // The page's refresh; then, when the page takes scenes, its container fills its slots.
    BOOL Refresh() override;
    // Forgets item in every pair that names it, then the page's removal.
    BOOL RemoveChild(TimelineItem* item) override;
    // The pairs rebuilt from a layout page's: each element is the last child of this page owned by
    // the layout's element. 0 without a layout page.
    BOOL ApplyLayout(VisualItem* layout) override;
    // Answers 0.
    BOOL PageEditQuery(LONG argument) override;

    using VisualItem::OnNotify;
    // A detaching image reference inside the page re-lays the page out; anything else as a page.
    void OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source) override;

    PropertyHandle GetPropertyCopy(LONG id) override;
    void SwapProperty(LONG id, PropertyHandle* value) override;
    void FreePropertyCopy(LONG id, PropertyHandle value) override;

    // The page part, the flag and the pairs.
    void Serialize(CArchive& ar) override;

    // Whether the container fills the page's slots: not for a plain linked page.
    virtual BOOL TakesScenes() const;
    // The object of a scene that the page would show beside it: none for a plain linked page.
    virtual DocumentObject* GetCompanionOf(VisualKind9* scene) const;

    // Each records the pairs' property first.
    void AppendPair(ImageRefKind17* first, GraphicItem* second);
    void ClearPairs();
    int GetPairCount() const { return m_pairs.GetCount(); }
    LinkPair* GetPairAt(int index) const { return m_pairs.GetAt(index); }
    BOOL SetFlag(BOOL value);
    BOOL GetFlag() const { return m_bFlag; }

    // Disables and empties the slot; answers 1, also for no slot at index.
    BOOL ClearSlot(int index);
    // Enables the slot and points it at the scene and the object; 0 for no slot at index.
    BOOL FillSlot(int index, TimelineItem* scene, DocumentObject* object);
    // Marks the page for re-layout and drops its cached image.
    void Relayout(BOOL flag);

private:
    BOOL m_bFlag = TRUE;
    LinkPairList m_pairs;
};

class LinkedVisualKind11 : public LinkedVisual {
    DECLARE_SERIAL(LinkedVisualKind11)
public:
    int GetKind() const override;
    BOOL IsKind(int kind) const override;
    // The flag.
    BOOL TakesScenes() const override;
    DocumentObject* GetCompanionOf(VisualKind9* scene) const override;
};

class LinkedVisualKind12 : public LinkedVisual {
    DECLARE_SERIAL(LinkedVisualKind12)
public:
    int GetKind() const override;
    BOOL IsKind(int kind) const override;
    DocumentObject* GetCompanionOf(VisualKind9* scene) const override;
};
