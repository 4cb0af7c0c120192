// The top object of a show's model: a group that also names the groups and items with a fixed
// role in the show (the scene group, whose children are the scenes; the show group, which takes
// the show-wide time step; the cel source groups; further groups; six page items kept as
// properties). The document holds it by counted reference; it holds its named objects by plain
// pointer, as the tree owns them.
#pragma once

#include "docmodel/ItemGroup.h"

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

    ItemGroup* GetSceneGroup() const { return m_pSceneGroup; }
    ItemGroup* GetShowGroup() const { return m_pShowGroup; }
    ItemGroup* GetCelSourceGroup(int index) const { return m_pCelSourceGroups[index]; }
    ItemGroup* GetAuxGroup(int index) const { return m_pAuxGroups[index]; }
    ItemGroup* GetWorkGroup(int index) const { return m_pWorkGroups[index]; }
    // The groups are not referenced; the tree owns them. A cel source group set while the scene
    // group is set observes it.
    void SetSceneGroup(ItemGroup* group);
    void SetShowGroup(ItemGroup* group) { m_pShowGroup = group; }
    void SetCelSourceGroup(int index, ItemGroup* group);
    void SetAuxGroup(int index, ItemGroup* group) { m_pAuxGroups[index] = group; }
    void SetWorkGroup(int index, ItemGroup* group) { m_pWorkGroups[index] = group; }

    ItemGroup* GetItem308() const { return m_pItem308; }
    ItemGroup* GetItem312() const { return m_pItem312; }
    ItemGroup* GetItem316() const { return m_pItem316; }
    ItemGroup* GetItem320() const { return m_pItem320; }
    ItemGroup* GetItem324() const { return m_pItem324; }
    ItemGroup* GetItem328() const { return m_pItem328; }
    // Each records the change of its property, then stores the pointer (no reference). Answer 1.
    BOOL SetItem308(ItemGroup* item);
    BOOL SetItem312(ItemGroup* item);
    BOOL SetItem316(ItemGroup* item);
    BOOL SetItem320(ItemGroup* item);
    BOOL SetItem324(ItemGroup* item);
    BOOL SetItem328(ItemGroup* item);

    // Cells hold an ItemGroup pointer for the six property items.
    PropertyHandle GetPropertyCopy(LONG id) override;
    void SwapProperty(LONG id, PropertyHandle* value) override;
    void FreePropertyCopy(LONG id, PropertyHandle value) override;

    // The group's handling, then the notice goes to the document's views as an update hint.
    void OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source) override;
    void OnNotify(ChangeNotifier* subject, int code, LONG argument) override;

private:
    ItemGroup** PropertyItemSlot(LONG id);
    void ObserveSceneGroup(BOOL observe);
    void SerializeReferences(CArchive& ar);
    // Work groups swapped for empty ones while the group is stored, and back.
    void SetWorkGroupsAside(ItemGroup* (&aside)[WorkGroupCount]);
    void RestoreWorkGroups(ItemGroup* (&aside)[WorkGroupCount]);
    void RelayToViews(LONG hint, CObject* hintObject);

    ItemGroup* m_pShowGroup = nullptr;
    ItemGroup* m_pSceneGroup = nullptr;
    ItemGroup* m_pCelSourceGroups[2] {};
    ItemGroup* m_pAuxGroups[AuxGroupCount] {};
    ItemGroup* m_pItem308 = nullptr;
    ItemGroup* m_pItem312 = nullptr;
    ItemGroup* m_pItem316 = nullptr;
    ItemGroup* m_pItem320 = nullptr;
    ItemGroup* m_pItem324 = nullptr;
    ItemGroup* m_pItem328 = nullptr;
    ItemGroup* m_pWorkGroups[WorkGroupCount] {};
};

// Reads an object reference that must be a RootGroup (null allowed).
CArchive& ReadRootGroup(CArchive& ar, RootGroup*& root);
