/*
 * Serves as the root of the item tree and keeps direct pointers to certain groups and items in it.
 * The pointers hold no reference, so ForgetObject has to clear them when their target, or a group
 * around it, goes. The cel source groups observe the scene group, and each change to either side
 * cuts those links first and makes them again afterwards. Saving writes the children, then the
 * pointers, with the work groups temporarily replaced by empty ones. Notices that arrive here are
 * passed on to the document's views.
 */
#include "docmodel/RootGroup.h"

#include <vector>

#include "docmodel/CelSourceGroup.h"
#include "docmodel/ImageRefItem.h"
#include "docmodel/LinkedVisualKind14.h"
#include "docmodel/TimelineDocument.h"
#include "docmodel/VisualKind13.h"

IMPLEMENT_SERIAL(RootGroup, ItemGroup, 1)

namespace {

// Reads or writes one named reference; a read must be of the class.
template <typename T> void SerializeReference(CArchive& ar, T*& field, const CRuntimeClass* readClass)
{
    if (ar.IsStoring())
        ar.WriteObject(field);
    else
        field = static_cast<T*>(ar.ReadObject(readClass));
}

// Records the change of the property, then stores the pointer (no reference).
template <typename T> BOOL SetRecorded(RootGroup& group, LONG id, T*& field, T* item)
{
    group.RecordChange(id);
    field = item;
    return TRUE;
}

} // namespace

RootGroup::RootGroup()
    : ItemGroup(FALSE)
{
    Clear();
}

RootGroup::~RootGroup()
{
    // This body runs before the base destructor, so the observer links are cut before the base
    // part is torn down.
    ObserveSceneGroup(FALSE);
}

// Only nulls the pointers. Observer links are not cut here, so where links exist,
// ObserveSceneGroup(FALSE) has to come first, while the pointers can still find them.
void RootGroup::Clear()
{
    m_pShowGroup = nullptr;
    m_pSceneGroup = nullptr;
    for (CelSourceGroup*& group : m_pCelSourceGroups)
        group = nullptr;
    for (AuxGroup*& group : m_pAuxGroups)
        group = nullptr;
    m_pItem308 = m_pItem324 = m_pItem328 = nullptr;
    m_pItem312 = m_pItem316 = m_pItem320 = nullptr;
    for (AuxGroup*& group : m_pWorkGroups)
        group = nullptr;
}

// Makes or cuts the links for the pointers as they stand now. Call it with FALSE before changing
// the scene group or a cel source group and with TRUE after; otherwise a replaced group would go
// on receiving notices. Null pointers on either side are skipped.
void RootGroup::ObserveSceneGroup(BOOL observe)
{
    if (!m_pSceneGroup)
        return;
    for (CelSourceGroup* group : m_pCelSourceGroups) {
        if (!group)
            continue;
        if (observe)
            m_pSceneGroup->AddObserver(group, 0);
        else
            m_pSceneGroup->RemoveObserver(group);
    }
}

void RootGroup::SetSceneGroup(AuxGroup* group)
{
    ObserveSceneGroup(FALSE);
    m_pSceneGroup = group;
    ObserveSceneGroup(TRUE);
}

void RootGroup::SetCelSourceGroup(int index, CelSourceGroup* group)
{
    // All links are cut and remade, not just the one at index, which must lie within the array.
    // Null is allowed and leaves that slot without a link.
    ObserveSceneGroup(FALSE);
    m_pCelSourceGroups[index] = group;
    ObserveSceneGroup(TRUE);
}

void RootGroup::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        // The links belong to the pointers about to be overwritten, so they are cut before
        // anything is read.
        ObserveSceneGroup(FALSE);
        ItemGroup::Serialize(ar);
        {
            StoringScope serializing(*this);
            SerializeReferences(ar);
        }
        ObserveSceneGroup(TRUE);
        // Has to wait until the whole tree and the references are read, because a cycle can run
        // through items loaded later.
        CheckLoadedReferences();
        return;
    }
    // From here on the archive is storing. The contents of the work groups stay out of the file,
    // which gets empty groups in their place.
    Ref<AuxGroup> aside[WorkGroupCount];
    SetWorkGroupsAside(aside);
    try {
        ItemGroup::Serialize(ar);
        StoringScope serializing(*this);
        SerializeReferences(ar);
    } catch (CException*) {
        // The live tree must get its work groups back even when writing fails; the bare throw then
        // passes on the same exception.
        RestoreWorkGroups(aside);
        throw;
    }
    RestoreWorkGroups(aside);
}

// The order of these calls is the file format and serves both reading and writing. Note that the
// work groups go 0, 2, 1; sorting them would swap two groups in existing files.
void RootGroup::SerializeReferences(CArchive& ar)
{
    const CRuntimeClass* auxGroup = RUNTIME_CLASS(AuxGroup);
    SerializeReference(ar, m_pSceneGroup, auxGroup);
    SerializeReference(ar, m_pShowGroup, RUNTIME_CLASS(ItemGroup));
    for (CelSourceGroup*& group : m_pCelSourceGroups)
        SerializeReference(ar, group, RUNTIME_CLASS(CelSourceGroup));
    for (AuxGroup*& group : m_pAuxGroups)
        SerializeReference(ar, group, auxGroup);
    SerializeReference(ar, m_pItem308, RUNTIME_CLASS(LinkedVisualKind14));
    SerializeReference(ar, m_pItem312, RUNTIME_CLASS(VisualKind13));
    SerializeReference(ar, m_pItem316, RUNTIME_CLASS(VisualKind13));
    SerializeReference(ar, m_pItem320, RUNTIME_CLASS(VisualKind13));
    SerializeReference(ar, m_pItem324, RUNTIME_CLASS(LinkedVisualKind14));
    SerializeReference(ar, m_pItem328, RUNTIME_CLASS(LinkedVisualKind14));
    SerializeReference(ar, m_pWorkGroups[0], auxGroup);
    SerializeReference(ar, m_pWorkGroups[2], auxGroup);
    SerializeReference(ar, m_pWorkGroups[1], auxGroup);
}

BOOL RootGroup::ForgetObject(DocumentObject* object)
{
    // A named object is forgotten with the group it lies in.
    auto names = [object](TimelineItem* field) {
        if (!field || !object)
            return false;
        if (field == object)
            return true;
        return object->IsKindOf(RUNTIME_CLASS(ItemGroup)) && field->IsInside(static_cast<ItemGroup*>(object));
    };
    auto forget = [&names](auto*& field) {
        if (names(field))
            field = nullptr;
    };
    // The links are cut while both ends are still known. If the scene group is then forgotten, the
    // later call with TRUE finds none and does nothing.
    ObserveSceneGroup(FALSE);
    forget(m_pShowGroup);
    forget(m_pSceneGroup);
    for (CelSourceGroup*& group : m_pCelSourceGroups)
        forget(group);
    for (AuxGroup*& group : m_pAuxGroups)
        forget(group);
    forget(m_pItem308);
    forget(m_pItem312);
    forget(m_pItem316);
    forget(m_pItem320);
    forget(m_pItem324);
    forget(m_pItem328);
    for (AuxGroup*& group : m_pWorkGroups)
        forget(group);
    ObserveSceneGroup(TRUE);
    // The base comes last, so the IsInside tests above see the tree as it was before the base acts
    // on the object.
    return ItemGroup::ForgetObject(object);
}

void RootGroup::CheckLoadedReferences()
{
    // Walks the tree with its own stack instead of recursion, so deep nesting does not use up the
    // call stack.
    std::vector<ItemGroup*> pending { this };
    while (!pending.empty()) {
        ItemGroup* group = pending.back();
        pending.pop_back();
        for (int i = 0; i < group->GetChildCount(); ++i) {
            TimelineItem* child = group->ChildAt(i);
            if (child->IsKindOf(RUNTIME_CLASS(ImageRefItem))) {
                auto* reference = static_cast<ImageRefItem*>(child);
                // An image reference whose target in turn shows that same reference forms a cycle,
                // and the load is rejected as a bad archive.
                if (ImageRefItem::Shows(reference->GetReference(), reference))
                    AfxThrowArchiveException(CArchiveException::badIndex);
            } else if (child->IsKindOf(RUNTIME_CLASS(ItemGroup))) {
                pending.push_back(static_cast<ItemGroup*>(child));
            }
        }
    }
}

void RootGroup::SetWorkGroupsAside(Ref<AuxGroup> (&aside)[WorkGroupCount])
{
    for (int i = 0; i < WorkGroupCount; ++i) {
        if (!m_pWorkGroups[i])
            continue;
        // The reference is taken before RemoveChild, so the group stays alive while it is out of
        // the tree. A slot without a work group leaves its entry in aside null, which
        // RestoreWorkGroups skips.
        aside[i] = Ref(m_pWorkGroups[i]);
        RemoveChild(aside[i]);
        Ref<AuxGroup> empty = adopt(new AuxGroup);
        InsertChild(empty, nullptr, TRUE);
        // The field holds no reference; once the local one is gone, the tree keeps the empty group
        // alive.
        m_pWorkGroups[i] = empty;
    }
}

void RootGroup::RestoreWorkGroups(Ref<AuxGroup> (&aside)[WorkGroupCount])
{
    for (int i = 0; i < WorkGroupCount; ++i) {
        if (!aside[i])
            continue;
        // The field still points to the empty group here, so it has to be removed before the field
        // is overwritten.
        RemoveChild(m_pWorkGroups[i]);
        InsertChild(aside[i], nullptr, TRUE);
        m_pWorkGroups[i] = aside[i];
        // Clearing the entry marks the slot as restored and drops the extra reference, leaving the
        // group to the tree.
        aside[i] = nullptr;
    }
}

BOOL RootGroup::SetItem308(LinkedVisualKind14* item)
{
    return SetRecorded(*this, PropItem308, m_pItem308, item);
}

BOOL RootGroup::SetItem312(VisualKind13* item)
{
    return SetRecorded(*this, PropItem312, m_pItem312, item);
}

BOOL RootGroup::SetItem316(VisualKind13* item)
{
    return SetRecorded(*this, PropItem316, m_pItem316, item);
}

BOOL RootGroup::SetItem320(VisualKind13* item)
{
    return SetRecorded(*this, PropItem320, m_pItem320, item);
}

BOOL RootGroup::SetItem324(LinkedVisualKind14* item)
{
    return SetRecorded(*this, PropItem324, m_pItem324, item);
}

BOOL RootGroup::SetItem328(LinkedVisualKind14* item)
{
    return SetRecorded(*this, PropItem328, m_pItem328, item);
}

// Every cell is typed VisualItem*, whatever the field's own class, because SwapProperty and
// FreePropertyCopy read all six through that one type.
PropertyHandle RootGroup::GetPropertyCopy(LONG id)
{
    switch (id) {
    case PropItem308:
        return NewPropertyCell<VisualItem*>(m_pItem308);
    case PropItem312:
        return NewPropertyCell<VisualItem*>(m_pItem312);
    case PropItem316:
        return NewPropertyCell<VisualItem*>(m_pItem316);
    case PropItem320:
        return NewPropertyCell<VisualItem*>(m_pItem320);
    case PropItem324:
        return NewPropertyCell<VisualItem*>(m_pItem324);
    case PropItem328:
        return NewPropertyCell<VisualItem*>(m_pItem328);
    default:
        return ItemGroup::GetPropertyCopy(id);
    }
}

void RootGroup::SwapProperty(LONG id, PropertyHandle* value)
{
    if (!IsPropertyItem(id)) {
        ItemGroup::SwapProperty(id, value);
        return;
    }
    // With item A in the field and B in the cell, the field gets B and the cell A, so a second
    // swap brings A back. A null cell passes through dynamic_cast as null and clears the field.
    VisualItem*& cell = PropertyCell<VisualItem*>(*value);
    VisualItem* previous = nullptr;
    switch (id) {
    case PropItem308:
        previous = m_pItem308;
        SetItem308(dynamic_cast<LinkedVisualKind14*>(cell));
        break;
    case PropItem312:
        previous = m_pItem312;
        SetItem312(dynamic_cast<VisualKind13*>(cell));
        break;
    case PropItem316:
        previous = m_pItem316;
        SetItem316(dynamic_cast<VisualKind13*>(cell));
        break;
    case PropItem320:
        previous = m_pItem320;
        SetItem320(dynamic_cast<VisualKind13*>(cell));
        break;
    case PropItem324:
        previous = m_pItem324;
        SetItem324(dynamic_cast<LinkedVisualKind14*>(cell));
        break;
    // Stands for PropItem328, the only id left after the test at the top. An id added to
    // IsPropertyItem without a case here would end up swapping this item.
    default:
        previous = m_pItem328;
        SetItem328(dynamic_cast<LinkedVisualKind14*>(cell));
        break;
    }
    cell = previous;
}

void RootGroup::FreePropertyCopy(LONG id, PropertyHandle value)
{
    if (IsPropertyItem(id)) {
        // Frees only the cell; the item it points to is not owned by the copy.
        FreePropertyCell<VisualItem*>(value);
        return;
    }
    ItemGroup::FreePropertyCopy(id, value);
}

BOOL RootGroup::IsPropertyItem(LONG id)
{
    return id == PropItem308 || id == PropItem312 || id == PropItem316 || id == PropItem320
        || id == PropItem324 || id == PropItem328;
}

void RootGroup::RelayToViews(LONG hint, CObject* hintObject)
{
    // A null sender means that no view is left out. Without a document the notice ends here.
    if (TimelineDocument* document = GetDocument())
        document->UpdateAllViews(nullptr, LPARAM(hint), hintObject);
}

void RootGroup::OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source)
{
    ItemGroup::OnNotify(subject, code, argument, source);
    // The attach code is relayed only once the change is done, not before it. Other codes reach
    // the views both before and after their change.
    if (code == NotifyBeforeChange && argument == ChangeDrawableAttached)
        return;
    if (code == NotifyAfterChange && argument == ChangeDrawableDetaching) {
        // The views get the code alone, without the source as hint object.
        RelayToViews(argument, nullptr);
        return;
    }
    RelayToViews(argument, source);
}

void RootGroup::OnNotify(ChangeNotifier* subject, int code, LONG argument)
{
    ItemGroup::OnNotify(subject, code, argument);
    // This form carries no source, so the hint object is null, and no code is held back.
    RelayToViews(argument, nullptr);
}

CArchive& ReadRootGroup(CArchive& ar, RootGroup*& root)
{
    // ReadObject throws when the stored object is of another class, and root then keeps its old
    // value; a stored null comes back as null.
    root = static_cast<RootGroup*>(ar.ReadObject(RUNTIME_CLASS(RootGroup)));
    return ar;
}
