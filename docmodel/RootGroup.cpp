#include "docmodel/RootGroup.h"

#include "docmodel/TimelineDocument.h"

IMPLEMENT_SERIAL(RootGroup, ItemGroup, 1)

namespace {

// The classes the named references are read as.
const CRuntimeClass* GroupClass()
{
    return RUNTIME_CLASS(ItemGroup);
}

ItemGroup* ReadGroup(CArchive& ar)
{
    return static_cast<ItemGroup*>(ar.ReadObject(GroupClass()));
}

// The group that holds the set-aside work groups' places while the root is stored.
ItemGroup* NewEmptyWorkGroup()
{
    return new ItemGroup(TRUE);
}

} // namespace

RootGroup::RootGroup()
    : ItemGroup(FALSE)
{
    Clear();
}

RootGroup::~RootGroup()
{
    ObserveSceneGroup(FALSE);
}

void RootGroup::Clear()
{
    m_pShowGroup = nullptr;
    m_pSceneGroup = nullptr;
    for (ItemGroup*& group : m_pCelSourceGroups)
        group = nullptr;
    for (ItemGroup*& group : m_pAuxGroups)
        group = nullptr;
    m_pItem308 = m_pItem312 = m_pItem316 = m_pItem320 = m_pItem324 = m_pItem328 = nullptr;
    for (ItemGroup*& group : m_pWorkGroups)
        group = nullptr;
}

void RootGroup::ObserveSceneGroup(BOOL observe)
{
    if (!m_pSceneGroup)
        return;
    for (ItemGroup* group : m_pCelSourceGroups) {
        if (!group)
            continue;
        if (observe)
            m_pSceneGroup->AddObserver(group, 0);
        else
            m_pSceneGroup->RemoveObserver(group);
    }
}

void RootGroup::SetSceneGroup(ItemGroup* group)
{
    ObserveSceneGroup(FALSE);
    m_pSceneGroup = group;
    ObserveSceneGroup(TRUE);
}

void RootGroup::SetCelSourceGroup(int index, ItemGroup* group)
{
    ObserveSceneGroup(FALSE);
    m_pCelSourceGroups[index] = group;
    ObserveSceneGroup(TRUE);
}

void RootGroup::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        ObserveSceneGroup(FALSE);
        ItemGroup::Serialize(ar);
        {
            StoringScope serializing(*this);
            SerializeReferences(ar);
        }
        ObserveSceneGroup(TRUE);
        return;
    }
    ItemGroup* aside[WorkGroupCount] {};
    SetWorkGroupsAside(aside);
    try {
        ItemGroup::Serialize(ar);
        StoringScope serializing(*this);
        SerializeReferences(ar);
    } catch (CException*) {
        RestoreWorkGroups(aside);
        throw;
    }
    RestoreWorkGroups(aside);
}

void RootGroup::SerializeReferences(CArchive& ar)
{
    ItemGroup** fields[] = { &m_pSceneGroup, &m_pShowGroup, &m_pCelSourceGroups[0], &m_pCelSourceGroups[1],
        &m_pAuxGroups[0], &m_pAuxGroups[1], &m_pAuxGroups[2], &m_pAuxGroups[3], &m_pAuxGroups[4],
        &m_pAuxGroups[5], &m_pAuxGroups[6], &m_pItem308, &m_pItem312, &m_pItem316, &m_pItem320, &m_pItem324,
        &m_pItem328, &m_pWorkGroups[0], &m_pWorkGroups[2], &m_pWorkGroups[1] };
    for (ItemGroup** field : fields) {
        if (ar.IsStoring())
            ar.WriteObject(*field);
        else
            *field = ReadGroup(ar);
    }
}

void RootGroup::SetWorkGroupsAside(ItemGroup* (&aside)[WorkGroupCount])
{
    for (int i = 0; i < WorkGroupCount; ++i) {
        ItemGroup* live = m_pWorkGroups[i];
        if (!live)
            continue;
        live->AddRef();
        RemoveChild(live);
        aside[i] = live;
        ItemGroup* empty = NewEmptyWorkGroup();
        InsertChild(empty, nullptr, TRUE);
        empty->Release();
        m_pWorkGroups[i] = empty;
    }
}

void RootGroup::RestoreWorkGroups(ItemGroup* (&aside)[WorkGroupCount])
{
    for (int i = 0; i < WorkGroupCount; ++i) {
        ItemGroup* live = aside[i];
        if (!live)
            continue;
        RemoveChild(m_pWorkGroups[i]);
        InsertChild(live, nullptr, TRUE);
        live->Release();
        m_pWorkGroups[i] = live;
        aside[i] = nullptr;
    }
}

ItemGroup** RootGroup::PropertyItemSlot(LONG id)
{
    switch (id) {
    case PropItem308:
        return &m_pItem308;
    case PropItem312:
        return &m_pItem312;
    case PropItem316:
        return &m_pItem316;
    case PropItem320:
        return &m_pItem320;
    case PropItem324:
        return &m_pItem324;
    case PropItem328:
        return &m_pItem328;
    default:
        return nullptr;
    }
}

BOOL RootGroup::SetItem308(ItemGroup* item)
{
    RecordChange(PropItem308);
    m_pItem308 = item;
    return TRUE;
}

BOOL RootGroup::SetItem312(ItemGroup* item)
{
    RecordChange(PropItem312);
    m_pItem312 = item;
    return TRUE;
}

BOOL RootGroup::SetItem316(ItemGroup* item)
{
    RecordChange(PropItem316);
    m_pItem316 = item;
    return TRUE;
}

BOOL RootGroup::SetItem320(ItemGroup* item)
{
    RecordChange(PropItem320);
    m_pItem320 = item;
    return TRUE;
}

BOOL RootGroup::SetItem324(ItemGroup* item)
{
    RecordChange(PropItem324);
    m_pItem324 = item;
    return TRUE;
}

BOOL RootGroup::SetItem328(ItemGroup* item)
{
    RecordChange(PropItem328);
    m_pItem328 = item;
    return TRUE;
}

PropertyHandle RootGroup::GetPropertyCopy(LONG id)
{
    if (ItemGroup** slot = PropertyItemSlot(id))
        return NewPropertyCell<ItemGroup*>(*slot);
    return ItemGroup::GetPropertyCopy(id);
}

void RootGroup::SwapProperty(LONG id, PropertyHandle* value)
{
    ItemGroup** slot = PropertyItemSlot(id);
    if (!slot) {
        ItemGroup::SwapProperty(id, value);
        return;
    }
    ItemGroup*& cell = PropertyCell<ItemGroup*>(*value);
    ItemGroup* previous = *slot;
    switch (id) {
    case PropItem308:
        SetItem308(cell);
        break;
    case PropItem312:
        SetItem312(cell);
        break;
    case PropItem316:
        SetItem316(cell);
        break;
    case PropItem320:
        SetItem320(cell);
        break;
    case PropItem324:
        SetItem324(cell);
        break;
    default:
        SetItem328(cell);
        break;
    }
    cell = previous;
}

void RootGroup::FreePropertyCopy(LONG id, PropertyHandle value)
{
    if (PropertyItemSlot(id)) {
        FreePropertyCell<ItemGroup*>(value);
        return;
    }
    ItemGroup::FreePropertyCopy(id, value);
}

void RootGroup::RelayToViews(LONG hint, CObject* hintObject)
{
    if (TimelineDocument* document = GetDocument())
        document->UpdateAllViews(nullptr, LPARAM(hint), hintObject);
}

void RootGroup::OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source)
{
    ItemGroup::OnNotify(subject, code, argument, source);
    if (code == NotifyBeforeChange && argument == ChangeDrawableAttached)
        return;
    if (code == NotifyAfterChange && argument == ChangeDrawableDetaching) {
        RelayToViews(argument, nullptr);
        return;
    }
    RelayToViews(argument, source);
}

void RootGroup::OnNotify(ChangeNotifier* subject, int code, LONG argument)
{
    ItemGroup::OnNotify(subject, code, argument);
    RelayToViews(argument, nullptr);
}

CArchive& ReadRootGroup(CArchive& ar, RootGroup*& root)
{
    root = static_cast<RootGroup*>(ar.ReadObject(RUNTIME_CLASS(RootGroup)));
    return ar;
}
