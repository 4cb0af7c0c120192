// Groups: their children, stored form, copies, descriptors and notices.
#include "docmodel/ItemGroup.h"

#include <algorithm>
#include <vector>

#include "docmodel/ArchiveKindFlag.h"
#include "docmodel/ImageRefItem.h"
#include "docmodel/ItemSelection.h"
#include "docmodel/LoadedObjects.h"
#include "docmodel/ObjectList.h"
#include "modelcore/IdDescriptor.h"
#include "modelcore/StyleDescriptor.h"
#include "render/ImageResource.h"

IMPLEMENT_SERIAL(ItemGroup, TimelineItem, 1)

namespace {

// The groups whose stored forms are being read, outermost first.
std::vector<const CObject*>& LoadingGroups()
{
    // One list for each thread, so loads on different threads do not count towards each other's
    // nesting.
    static thread_local std::vector<const CObject*> groups;
    return groups;
}

// Marks a group as being read for the life of the scope; too deep a nesting fails the load.
class LoadingScope {
public:
    explicit LoadingScope(const ItemGroup& group)
    {
        // Tested before the push: the destructor does not run when the constructor throws, so the
        // list must still be unchanged.
        if (LoadingGroups().size() >= size_t(ItemGroup::MaxStoredNesting))
            AfxThrowArchiveException(CArchiveException::generic);
        LoadingGroups().push_back(&group);
    }
    // Also runs when a failed load unwinds, so no group stays marked as being read.
    ~LoadingScope() { LoadingGroups().pop_back(); }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

    // A group that is still being read contains the object being read now: taking it in would
    // close a cycle.
    static bool IsBeingRead(const CObject* object)
    {
        const auto& groups = LoadingGroups();
        return std::find(groups.begin(), groups.end(), object) != groups.end();
    }
};

TimelineItem* AsTimelineItem(ChangeNotifier* object)
{
    return object && object->IsKindOf(RUNTIME_CLASS(TimelineItem)) ? static_cast<TimelineItem*>(object)
                                                                   : nullptr;
}

ChildList* NewChildList()
{
    auto* children = new ChildList;
    // Marks the list as taken. AdoptLoadedChildren makes the same call to refuse a list that
    // already belongs to a group.
    children->TakeForGroup();
    return children;
}

} // namespace

ItemGroup::ItemGroup(BOOL withSelection)
    : m_pChildren(NewChildList())
    , m_pSelection(withSelection ? adopt(new ItemSelection) : nullptr)
{
}

ItemGroup::ItemGroup(const ItemGroup& other)
    : TimelineItem(other)
    , m_pChildren(NewChildList())
{
    // The base part is already copied by the initializer, so only the group part is left to do.
    CopyGroupPart(other);
}

ItemGroup& ItemGroup::operator=(const ItemGroup& other)
{
    CopyFrom(other);
    return *this;
}

ItemGroup::~ItemGroup()
{
    // Each entry holds a reference counted by hand, which RemoveChild gives back; deleting the
    // list first would lose those references. The selection must also still be there for the
    // children to be deselected.
    RemoveAllChildren();
    m_pSelection = nullptr;
    DeleteChildren();
}

void ItemGroup::DeleteChildren()
{
    delete m_pChildren;
    m_pChildren = nullptr;
}

int ItemGroup::GetKind() const
{
    return KindItemGroup;
}

BOOL ItemGroup::IsKind(int kind) const
{
    return ObjectKindIncludes(KindItemGroup, kind);
}

TimelineItem* ItemGroup::Clone() const
{
    return new ItemGroup(*this);
}

void ItemGroup::CopyFrom(const ItemGroup& other)
{
    // Copying a group onto itself would remove its children before they could be cloned.
    if (&other == this)
        return;
    TimelineItem::CopyFrom(other);
    CopyGroupPart(other);
}

void ItemGroup::CopyGroupPart(const ItemGroup& other)
{
    RemoveAllChildren();
    // The copy gets an empty selection if other has one; the selected items are not carried over.
    m_pSelection = other.m_pSelection ? adopt(new ItemSelection) : nullptr;
    for (int i = 0; i < other.GetChildCount(); ++i)
        InsertChild(adopt(other.ChildAt(i)->Clone()), nullptr, m_bAttachChildren);
    m_nValueG = other.m_nValueG;
    m_nValueH = other.m_nValueH;
    m_nValueI = other.m_nValueI;
    m_bRelayoutNeeded = TRUE;
}

int ItemGroup::GetChildCount() const
{
    return m_pChildren ? m_pChildren->GetCount() : 0;
}

int ItemGroup::IndexOfChild(const TimelineItem* child) const
{
    return m_pChildren && child ? m_pChildren->IndexOf(child) : -1;
}

TimelineItem* ItemGroup::ChildAt(int index) const
{
    // Out-of-range positions answer null, so FirstChild and LastChild work on an empty group,
    // where LastChild asks for -1.
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return static_cast<TimelineItem*>(m_pChildren->GetAt(index));
}

TimelineItem* ItemGroup::FirstChild() const
{
    return ChildAt(0);
}

TimelineItem* ItemGroup::LastChild() const
{
    return ChildAt(GetChildCount() - 1);
}

void ItemGroup::SetValues(LONG g, LONG h, LONG i)
{
    m_nValueG = g;
    m_nValueH = h;
    m_nValueI = i;
}

BOOL ItemGroup::InsertChild(TimelineItem* child, TimelineItem* before, BOOL attach)
{
    if (!m_pChildren || !child || child == this)
        return FALSE;
    // A group inside the child would be drawn inside itself.
    if (child->IsKindOf(RUNTIME_CLASS(ItemGroup)) && IsInside(static_cast<ItemGroup*>(child)))
        return FALSE;
    // Catches circles that run through references and masters as well as containers; it is made
    // only for a child that is to be attached.
    if (attach && ImageRefItem::Shows(child, this))
        return FALSE;
    // The list's entry holds a reference of its own.
    int index = IndexOfChild(before);
    // A null before, or one that is not a child, gives -1 and appends. With children A, B, C and
    // before B, the index is 1 and the result is A, X, B, C.
    if (index < 0)
        m_pChildren->Add(child);
    else
        m_pChildren->InsertAt(index, child);
    child->AddRef();
    // A child that is only listed keeps the container and undo context it already has.
    if (attach) {
        child->SetContainer(this);
        child->SetUndoContext(GetUndoContext());
    }
    m_bRelayoutNeeded = TRUE;
    return TRUE;
}

BOOL ItemGroup::RemoveChild(TimelineItem* child)
{
    int index = IndexOfChild(child);
    if (index < 0)
        return FALSE;
    // Told to the containers while the child is still in the list.
    if (m_bAttachChildren)
        ForgetObject(child);
    // The entry's reference, let go once the child is out of the group.
    Ref<TimelineItem> removed = adopt(child);
    m_pChildren->RemoveAt(index);
    m_bRelayoutNeeded = TRUE;
    // A child that was listed without being attached may lie in another group, whose claim must
    // stay.
    if (child->GetContainer() == this)
        child->SetContainer(nullptr);
    if (m_pSelection)
        m_pSelection->Deselect(child);
    return TRUE;
}

BOOL ItemGroup::ForgetObject(DocumentObject* object)
{
    // Passes the request up the chain of containers; a group without a container answers TRUE.
    ItemGroup* container = GetContainer();
    return container ? container->ForgetObject(object) : TRUE;
}

BOOL ItemGroup::RemoveAllChildren()
{
    while (GetChildCount() > 0) {
        // Taking the last child avoids shifting the rest. A refusal must end the loop, since the
        // count would no longer fall.
        if (!RemoveChild(LastChild()))
            return FALSE;
    }
    return TRUE;
}

BOOL ItemGroup::SetDocument(TimelineDocument* document)
{
    BOOL all = TimelineItem::SetDocument(document);
    for (int i = 0; i < GetChildCount(); ++i)
        all = ChildAt(i)->SetDocument(document) && all;
    return all;
}

BOOL ItemGroup::SetUndoContext(ChangeHistoryList* context)
{
    TimelineItem::SetUndoContext(context);
    for (int i = 0; i < GetChildCount(); ++i)
        ChildAt(i)->SetUndoContext(context);
    return TRUE;
}

// Takes over the descriptor: each child receives a copy of its own and the original is deleted
// here, so the caller must not use it afterwards. Null is passed on to the children as null.
BOOL ItemGroup::SetStyleDescriptor(StyleDescriptor* descriptor)
{
    if (GetOwner() && !IsPulling())
        OnKeyChanged(KeyStyle, 0);
    for (int i = 0; i < GetChildCount(); ++i)
        ChildAt(i)->SetStyleDescriptor(descriptor ? new StyleDescriptor(*descriptor) : nullptr);
    delete descriptor;
    return TRUE;
}

// Ownership works as in SetStyleDescriptor: copies for the children, the original deleted.
BOOL ItemGroup::SetIdDescriptor(IdDescriptor* descriptor)
{
    if (GetOwner() && !IsPulling())
        OnKeyChanged(KeyId, 0);
    for (int i = 0; i < GetChildCount(); ++i)
        ChildAt(i)->SetIdDescriptor(descriptor ? new IdDescriptor(*descriptor) : nullptr);
    delete descriptor;
    return TRUE;
}

void ItemGroup::OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source)
{
    TimelineItem* subjectItem = AsTimelineItem(subject);
    TimelineItem* sourceItem = AsTimelineItem(source);
    // Without timeline items at both ends the notice is dropped and does not reach the base class
    // either.
    if (!subjectItem || !sourceItem)
        return;
    // A child whose owner goes away is announced to the top group as a selection change.
    if (argument == ChangeDrawableDetaching && subjectItem->GetOwner() == sourceItem
        && subjectItem->GetContainer() == this && subjectItem->PassesOnDetach()) {
        Ref<ItemSelection> passing = adopt(new ItemSelection);
        passing->Add(subjectItem, TRUE, TRUE, FALSE);
    }
    // Notices about items outside this group go no further.
    if (subjectItem != this && !subjectItem->IsInside(this))
        return;
    // Keeps the selection in step with the children: a source found disabled after a change is
    // removed, a direct child is removed before it detaches, and an enabled direct child is added
    // once attached. At most one branch runs for a notice.
    if (m_pSelection) {
        if (argument == ChangeProperty && code == NotifyAfterChange && !sourceItem->IsEnabled()) {
            m_pSelection->Remove(sourceItem, TRUE);
        } else if (argument == ChangeDrawableDetaching && code == NotifyBeforeChange
            && sourceItem->GetContainer() == this) {
            m_pSelection->Remove(sourceItem, TRUE);
        } else if (argument == ChangeDrawableAttached && code == NotifyAfterChange
            && sourceItem->GetContainer() == this && sourceItem->IsEnabled()) {
            m_pSelection->Add(sourceItem, TRUE, TRUE, FALSE);
        }
    }
    TimelineItem::OnNotify(subject, code, argument, source);
}

BOOL ItemGroup::IsBeingRead(const CObject* object)
{
    return LoadingScope::IsBeingRead(object);
}

void ItemGroup::Serialize(CArchive& ar)
{
    StoringScope storing(*this);
    if (ar.IsLoading()) {
        // Opened before the base part is read, so everything nested in this group's stored form
        // finds it marked as being read.
        LoadingScope loading(*this);
        TimelineItem::Serialize(ar);
        m_bRelayoutNeeded = TRUE;
        SerializeLoad(ar);
        return;
    }
    TimelineItem::Serialize(ar);
    m_bRelayoutNeeded = TRUE;
    ar.WriteObject(m_pChildren);
    ar.WriteObject(m_pSelection);
    ar << m_nValueG << m_nValueH << m_nValueI;
    // The picture is present only under this flag, and SerializeLoad tests the same flag at the
    // same place; the two must change together.
    if (ArchiveHasKindFlag(ar))
        ar.WriteObject(GetCachedPicture());
}

void ItemGroup::SerializeLoad(CArchive& ar)
{
    RemoveAllChildren();
    DeleteChildren();
    // The group has a valid empty list before anything is read, so a read that throws or yields no
    // list leaves it usable.
    m_pChildren = NewChildList();
    m_pSelection = nullptr;

    AdoptLoadedChildren(ar, static_cast<ChildList*>(ar.ReadObject(RUNTIME_CLASS(ChildList))));
    AdoptLoadedSelection(static_cast<ItemSelection*>(ReadHeldObject(ar, RUNTIME_CLASS(ItemSelection))));
    ar >> m_nValueG >> m_nValueH >> m_nValueI;
    if (ArchiveHasKindFlag(ar)) {
        auto* picture = static_cast<ImageResource*>(ReadHeldObject(ar, RUNTIME_CLASS(ImageResource)));
        if (picture)
            picture->AddRef();
        SetCache(picture);
    }
}

void ItemGroup::AdoptLoadedChildren(const CArchive& ar, ChildList* children)
{
    if (!children)
        return;
    // Thrown directly and not through refuse, which would delete a list that another group already
    // holds.
    if (!children->TakeForGroup())
        AfxThrowArchiveException(CArchiveException::badIndex);
    // The list is the group's from here; one it refuses goes (its elements are left to their load).
    auto refuse = [children](int cause) {
        delete children;
        AfxThrowArchiveException(cause);
    };
    // Runs backwards so that removing an empty entry shifts only entries already checked: for A,
    // null, C it checks C, removes position 1, then checks A. All checks come before the first
    // AddRef, so a refusal has no counts to undo.
    for (int i = children->GetCount() - 1; i >= 0; --i) {
        CObject* element = children->GetAt(i);
        if (!element) {
            children->RemoveAt(i);
            continue;
        }
        if (!element->IsKindOf(RUNTIME_CLASS(TimelineItem)))
            refuse(CArchiveException::badClass);
        if (LoadingScope::IsBeingRead(element) || ar.IsObjectBeingRead(element))
            refuse(CArchiveException::badIndex);
    }
    DeleteChildren();
    m_pChildren = children;
    for (int i = 0; i < children->GetCount(); ++i) {
        TimelineItem* child = ChildAt(i);
        // The loaded list comes without references for its entries; this adds the one that
        // RemoveChild later gives back.
        child->AddRef();
        if (m_bAttachChildren)
            child->SetContainer(this);
    }
}

void ItemGroup::AdoptLoadedSelection(ItemSelection* selection)
{
    if (!selection)
        return;
    // A selection can be claimed by one group only, so a second group naming the same one fails
    // the load. The claimed reference is adopted below without adding another.
    if (LoadingScope::IsBeingRead(selection) || !ClaimLoadedObject(selection))
        AfxThrowArchiveException(CArchiveException::badIndex);
    m_pSelection = adopt(selection);
}
