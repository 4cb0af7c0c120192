// The top object of a show's model: a group that also names the groups and items with a fixed
// role in the show (the scene group, whose children are the scenes; the show group, which takes
// the show-wide time step; the cel source groups; further groups; six page items kept as
// properties). The document holds it by counted reference; it holds its named objects by plain
// pointer, as the tree owns them.
#pragma once

#include "docmodel/AuxGroup.h"

class CelSourceGroup;
class LinkedVisualKind14;
class VisualKind13;

class RootGroup : public ItemGroup {
    DECLARE_SERIAL(RootGroup)
public:
    static constexpr LONG PropItem308 = 308;
    static constexpr LONG PropItem312 = 312;
    static constexpr LONG PropItem316 = 316;
    static constexpr LONG PropItem320 = 320;
    static constexpr LONG PropItem324 = 324;
    static constexpr LONG PropItem328 = 328;
    static constexpr int AuxGroupCount = 7;
    static constexpr int WorkGroupCount = 3;

    RootGroup();
    RootGroup(const RootGroup&) = delete;
    RootGroup& operator=(const RootGroup&) = delete;
    // The cel source groups stop observing the scene group.
    ~RootGroup() override;

    // Nulls every named reference.
    void Clear();
    // The group part, then the named references. The work groups are stored empty, whatever they
    // hold; the live ones keep their children.
    void Serialize(CArchive& ar) override;

    AuxGroup* GetSceneGroup() const { return m_pSceneGroup; }
    ItemGroup* GetShowGroup() const { return m_pShowGroup; }
    CelSourceGroup* GetCelSourceGroup(int index) const { return m_pCelSourceGroups[index]; }
    AuxGroup* GetAuxGroup(int index) const { return m_pAuxGroups[index]; }
    AuxGroup* GetWorkGroup(int index) const { return m_pWorkGroups[index]; }
    // The groups are not referenced; the tree owns them. A cel source group set while the scene
    // group is set observes it.
    void SetSceneGroup(AuxGroup* group);
    void SetShowGroup(ItemGroup* group) { m_pShowGroup = group; }
    void SetCelSourceGroup(int index, CelSourceGroup* group);
    void SetAuxGroup(int index, AuxGroup* group) { m_pAuxGroups[index] = group; }
    void SetWorkGroup(int index, AuxGroup* group) { m_pWorkGroups[index] = group; }

    // Layout pages (308, 324, 328) and pages of kind 13 (312, 316, 320).
    LinkedVisualKind14* GetItem308() const { return m_pItem308; }
    VisualKind13* GetItem312() const { return m_pItem312; }
    VisualKind13* GetItem316() const { return m_pItem316; }
    VisualKind13* GetItem320() const { return m_pItem320; }
    LinkedVisualKind14* GetItem324() const { return m_pItem324; }
    LinkedVisualKind14* GetItem328() const { return m_pItem328; }
    // Each records the change of its property, then stores the pointer (no reference). Answer 1.
    BOOL SetItem308(LinkedVisualKind14* item);
    BOOL SetItem312(VisualKind13* item);
    BOOL SetItem316(VisualKind13* item);
    BOOL SetItem320(VisualKind13* item);
    BOOL SetItem324(LinkedVisualKind14* item);
    BOOL SetItem328(LinkedVisualKind14* item);

    // Clears every named reference to the object or to anything inside it, then the group's
    // handling.
    BOOL ForgetObject(DocumentObject* object) override;

    // Cells hold the property item's pointer.
    PropertyHandle GetPropertyCopy(LONG id) override;
    void SwapProperty(LONG id, PropertyHandle* value) override;
    void FreePropertyCopy(LONG id, PropertyHandle value) override;

    // The group's handling, then the notice goes to the document's views as an update hint.
    void OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source) override;
    void OnNotify(ChangeNotifier* subject, int code, LONG argument) override;

private:
    static BOOL IsPropertyItem(LONG id);
    void ObserveSceneGroup(BOOL observe);
    void SerializeReferences(CArchive& ar);
    // A loaded image reference that would draw itself fails the load.
    void CheckLoadedReferences();
    // Work groups swapped for empty ones while the group is stored, and back.
    void SetWorkGroupsAside(Ref<AuxGroup> (&aside)[WorkGroupCount]);
    void RestoreWorkGroups(Ref<AuxGroup> (&aside)[WorkGroupCount]);
    void RelayToViews(LONG hint, CObject* hintObject);

    ItemGroup* m_pShowGroup = nullptr;
    AuxGroup* m_pSceneGroup = nullptr;
    CelSourceGroup* m_pCelSourceGroups[2] {};
    AuxGroup* m_pAuxGroups[AuxGroupCount] {};
    LinkedVisualKind14* m_pItem308 = nullptr;
    VisualKind13* m_pItem312 = nullptr;
    VisualKind13* m_pItem316 = nullptr;
    VisualKind13* m_pItem320 = nullptr;
    LinkedVisualKind14* m_pItem324 = nullptr;
    LinkedVisualKind14* m_pItem328 = nullptr;
    AuxGroup* m_pWorkGroups[WorkGroupCount] {};
};

// Reads an object reference that must be a RootGroup (null allowed).
CArchive& ReadRootGroup(CArchive& ar, RootGroup*& root);
