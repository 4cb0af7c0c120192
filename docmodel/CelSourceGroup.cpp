/*
 * Deals the scenes out to the linked pages as one running sequence: a slot shows the scene at the
 * page's first index plus the slot's own. That mapping is not stored; FillPage and OnNotify each
 * work it out from the child order and the slot counts, so both must count pages alike. The base
 * reaches a scene's companion through virtual calls, which the two variants direct to different
 * companions of the same scene. After a load the companions are restored from the pages' slots.
 */
#include "docmodel/CelSourceGroup.h"

#include "docmodel/GraphicItem.h"
#include "docmodel/ImageRefItem.h"
#include "docmodel/LinkedVisual.h"
#include "docmodel/LinkedVisualKind14.h"
#include "docmodel/TimelineDocument.h"
#include "docmodel/VisualKind9.h"
#include "render/ImageResource.h"

IMPLEMENT_SERIAL(CelSourceGroup, AuxGroup, 1)
IMPLEMENT_SERIAL(CelSourceGroupA, CelSourceGroup, 1)
IMPLEMENT_SERIAL(CelSourceGroupB, CelSourceGroup, 1)

namespace {

LinkedVisual* AsLinkedPage(TimelineItem* item)
{
    // A null item gives null, as other kinds do, so callers can pass a child without testing it
    // first.
    return item && item->IsKind(KindLinkedVisual) ? dynamic_cast<LinkedVisual*>(item) : nullptr;
}

} // namespace

CelSourceGroup::CelSourceGroup(const CelSourceGroup& other)
    : AuxGroup(other)
{
    SetRefillFlag(other.m_bRefillFlag);
}

LinkedVisualKind14* CelSourceGroup::GetLayoutPage() const
{
    return nullptr;
}

DocumentObject* CelSourceGroup::GetCompanionOf(VisualKind9*) const
{
    return nullptr;
}

BOOL CelSourceGroup::SourceEditQuery(LONG, LONG)
{
    return FALSE;
}

void CelSourceGroup::KeepCompanionOf(VisualKind9*, DocumentObject*) { }

void CelSourceGroup::RestoreCompanions()
{
    for (int i = 0; i < GetChildCount(); ++i) {
        LinkedVisual* page = AsLinkedPage(ChildAt(i));
        if (!page || !page->TakesScenes())
            continue;
        // A null pair marks the end of the page's slots and ends the loop.
        for (int slot = 0; LinkPair* pair = page->GetPairAt(slot); ++slot) {
            if (!pair->m_pFirst || !pair->m_pSecond || !pair->m_pSecond->GetDrawable())
                continue;
            auto* scene = dynamic_cast<VisualKind9*>(pair->m_pFirst->GetReference());
            // A companion already set is kept, so when two slots show the same scene the earlier
            // one decides. In the base class the walk changes nothing, as its KeepCompanionOf is
            // empty.
            if (scene && !GetCompanionOf(scene))
                KeepCompanionOf(scene, pair->m_pSecond->GetDrawable());
        }
    }
}

BOOL CelSourceGroup::SetRefillFlag(BOOL value)
{
    // Recorded before the assignment, while the member still holds the value to go back to.
    RecordChange(PropRefillFlag);
    m_bRefillFlag = value;
    return TRUE;
}

BOOL CelSourceGroup::FillLinkedVisual(LinkedVisual* page)
{
    if (page && IndexOfChild(page) >= 0)
        FillPage(page);
    return TRUE;
}

int CelSourceGroup::FirstSceneOf(const LinkedVisual* page) const
{
    int first = 0;
    for (int i = 0; i < GetChildCount(); ++i) {
        LinkedVisual* child = AsLinkedPage(ChildAt(i));
        // For pages of 3, 2 and 4 slots the third page starts at scene 5; children of other kinds
        // add nothing. The page must not be null, since a child of another kind is null here too
        // and would match it.
        if (child == page)
            return first;
        if (child)
            first += child->GetPairCount();
    }
    return -1;
}

BOOL CelSourceGroup::FillPage(LinkedVisual* page)
{
    if (!page || IndexOfChild(page) < 0)
        return FALSE;
    TimelineDocument* document = GetDocument();
    ItemGroup* scenes = document ? document->GetSceneGroup() : nullptr;
    if (!scenes)
        return FALSE;
    int first = FirstSceneOf(page);
    int count = page->GetPairCount();
    for (int i = 0; i < count; ++i) {
        // With first = 3 and two slots, the page asks for scenes 3 and 4. If the group has just
        // four scenes, slot 1 finds none and is cleared.
        TimelineItem* scene = scenes->ChildAt(first + i);
        // The cast gives null for a scene of another class, so GetCompanionOf has to accept null.
        if (scene)
            page->FillSlot(i, scene, GetCompanionOf(dynamic_cast<VisualKind9*>(scene)));
        else
            page->ClearSlot(i);
    }
    // Done once after the loop, when every slot has its final content.
    page->Relayout(FALSE);
    return TRUE;
}

void CelSourceGroup::OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source)
{
    // A detaching scene is handled before the change, while it can still be found in the scene
    // group; an attached one is handled after, when it has its index.
    bool sceneNotice = (code == NotifyBeforeChange && argument == ChangeDrawableDetaching)
        || (code == NotifyAfterChange && (argument == ChangeDrawableAttached || argument == ChangeProperty));
    if (!sceneNotice || !source || !source->IsKindOf(RUNTIME_CLASS(VisualKind9))) {
        AuxGroup::OnNotify(subject, code, argument, source);
        return;
    }
    TimelineDocument* document = GetDocument();
    ItemGroup* scenes = document ? document->GetSceneGroup() : nullptr;
    // Without a scene group k is 0, which counts as the first scene and not as a scene shown by no
    // page.
    int k = scenes ? scenes->IndexOfChild(static_cast<VisualKind9*>(source)) : 0;
    // A scene of no scene group is shown by no page.
    if (k >= 0) {
        int sum = 0;
        bool found = false;
        for (int i = 0; i < GetChildCount(); ++i) {
            LinkedVisual* page = AsLinkedPage(ChildAt(i));
            if (!page)
                continue;
            // With pages of 3, 2 and 4 slots and k = 4, the sums run 3, 5, so the second page is
            // the first to be laid out.
            if (!found) {
                sum += page->GetPairCount();
                found = k < sum;
            }
            if (!found)
                continue;
            page->Relayout(TRUE);
            page->Invalidate();
            // A property change leaves the order alone, so one page is enough. An arriving or
            // leaving scene shifts those after it, and the loop goes on through the later pages.
            if (argument == ChangeProperty)
                break;
        }
    }
    SetRefillFlag(TRUE);
    Invalidate();
}

PropertyHandle CelSourceGroup::GetPropertyCopy(LONG id)
{
    // The cell is made, read and freed as a LONG; the three property methods must agree on that
    // type.
    if (id == PropRefillFlag)
        return NewPropertyCell<LONG>(m_bRefillFlag);
    return AuxGroup::GetPropertyCopy(id);
}

void CelSourceGroup::SwapProperty(LONG id, PropertyHandle* value)
{
    if (id != PropRefillFlag) {
        AuxGroup::SwapProperty(id, value);
        return;
    }
    // The values trade places: a member of 1 and a cell of 0 end as 0 and 1, so a second swap
    // restores the first state. The member is set directly, as SetRefillFlag would record another
    // change.
    LONG& cell = PropertyCell<LONG>(*value);
    LONG previous = m_bRefillFlag;
    Notify(NotifyBeforeChange, ChangeBaseProperty, this);
    m_bRefillFlag = cell;
    Notify(NotifyAfterChange, ChangeBaseProperty, this);
    cell = previous;
}

void CelSourceGroup::FreePropertyCopy(LONG id, PropertyHandle value)
{
    if (id == PropRefillFlag) {
        FreePropertyCell<LONG>(value);
        return;
    }
    AuxGroup::FreePropertyCopy(id, value);
}

void CelSourceGroup::Serialize(CArchive& ar)
{
    AuxGroup::Serialize(ar);
    if (ar.IsStoring()) {
        ar << LONG(m_bRefillFlag);
        return;
    }
    LONG flag = 0;
    ar >> flag;
    m_bRefillFlag = flag != 0;
    // Has to follow the group part, which reads the pages this walks through.
    RestoreCompanions();
}

TimelineItem* CelSourceGroupA::Clone() const
{
    return new CelSourceGroupA(*this);
}

BOOL CelSourceGroupA::SourceEditQuery(LONG, LONG)
{
    return TRUE;
}

LinkedVisualKind14* CelSourceGroupA::GetLayoutPage() const
{
    TimelineDocument* document = GetDocument();
    return document ? document->GetItem328() : nullptr;
}

DocumentObject* CelSourceGroupA::GetCompanionOf(VisualKind9* scene) const
{
    // Null is an ordinary argument here, whereas KeepCompanionOf needs a real scene.
    return scene ? scene->GetFirstCompanion() : nullptr;
}

void CelSourceGroupA::KeepCompanionOf(VisualKind9* scene, DocumentObject* object)
{
    // Both companions are set in one call, so the second is passed back as it stands.
    scene->SetCompanions(object, scene->GetSecondCompanion());
}

TimelineItem* CelSourceGroupB::Clone() const
{
    return new CelSourceGroupB(*this);
}

BOOL CelSourceGroupB::SourceEditQuery(LONG, LONG)
{
    return TRUE;
}

LinkedVisualKind14* CelSourceGroupB::GetLayoutPage() const
{
    TimelineDocument* document = GetDocument();
    return document ? document->GetItem324() : nullptr;
}

DocumentObject* CelSourceGroupB::GetCompanionOf(VisualKind9* scene) const
{
    return scene ? scene->GetSecondCompanion() : nullptr;
}

void CelSourceGroupB::KeepCompanionOf(VisualKind9* scene, DocumentObject* object)
{
    // The mirror of variant A: the first companion is passed back, so that the two variants do not
    // overwrite each other's.
    scene->SetCompanions(scene->GetFirstCompanion(), object);
}
