/*
 * Implements the common part of everything placed on the timeline: a time span, a name, an enabled
 * state, an optional controller, in and out effects, and a cached picture. Recorded setters call
 * RecordChange before they write, then notify observers, among them the containing group. The
 * start and end objects are shared with the controller, so they are written in place and never
 * replaced while the item lives. A change of picture drops the caches of all enclosing groups.
 * Play commands switch notices off at the start and on again at the stop.
 */
#include "docmodel/TimelineItem.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "docmodel/AnimationController.h"
#include "docmodel/ItemGroup.h"
#include "docmodel/PathMotion.h"
#include "modelcore/IdDescriptor.h"
#include "modelcore/MatrixFunctions.h"
#include "modelcore/PlayCommand.h"
#include "modelcore/StyleDescriptor.h"
#include "render/DrawRequest.h"
#include "render/ImageResource.h"
#include "render/RenderContext.h"
#include "render/TransitionEffect.h"

IMPLEMENT_SERIAL(TimelineItem, DocumentObject, 1)

namespace {

// An item still carrying this name is shown by its kind's prefix and its number.
constexpr char DefaultItemName[] = "";
constexpr char DisplayNameSeparator[] = " ";

} // namespace

TimelineItem::TimelineItem()
    : m_pStart(std::make_unique<TimeValue>())
    , m_pEnd(std::make_unique<TimeValue>(0, 0, 5))
{
}

// The times are allocated here because CopyItemPart assigns through the pointers; the default
// values are overwritten at once.
TimelineItem::TimelineItem(const TimelineItem& other)
    : DocumentObject(other)
    , m_pStart(std::make_unique<TimeValue>())
    , m_pEnd(std::make_unique<TimeValue>(0, 0, 5))
{
    CopyItemPart(other);
}

TimelineItem& TimelineItem::operator=(const TimelineItem& other)
{
    CopyFrom(other);
    return *this;
}

TimelineItem::~TimelineItem()
{
    // The controller shares the times, so it goes first; one that lives on in another holder must
    // not keep them.
    if (m_pController && m_pController->GetTarget() == this)
        m_pController->SetTarget(nullptr);
    m_pController = nullptr;
    m_pStart.reset();
    m_pEnd.reset();
    ReleaseEffects();
    m_pCachedPicture = nullptr;
    m_pThumbnail = nullptr;
}

int TimelineItem::GetKind() const
{
    return KindTimelineItem;
}

BOOL TimelineItem::IsKind(int kind) const
{
    return ObjectKindIncludes(KindTimelineItem, kind);
}

BOOL TimelineItem::IsBeingStored() const
{
    // An item counts as being stored while any group around it is, since the question climbs from
    // container to container.
    return DocumentObject::IsBeingStored() || (m_pContainer && m_pContainer->IsBeingStored());
}

// Notes the owner's angle, anchor and size before the link is made, all taken for a default
// TimeValue rather than for the owner's start time. With a null owner, or one that is no timeline
// item, the values noted earlier remain.
BOOL TimelineItem::SetOwner(DocumentObject* owner)
{
    if (owner && owner->IsKind(KindTimelineItem)) {
        auto* ownerItem = static_cast<TimelineItem*>(owner);
        AffineTransform transform;
        ownerItem->GetTransform(transform);
        m_nOwnerAngle = MatrixRotationAngle(transform.GetMatrix());
        TimeValue start;
        ownerItem->GetAnchorPoint(m_ownerAnchor, &start);
        CRect bounds;
        ownerItem->GetBounds(bounds, &start);
        m_ownerSize = CSize(bounds.right - bounds.left, bounds.bottom - bounds.top);
    }
    return DocumentObject::SetOwner(owner);
}

BOOL TimelineItem::InitKeys()
{
    // The base runs only after both keys have been set; a failure of either ends the method at
    // once.
    if (!SetKey(KeyPosition, 1) || !SetKey(KeySize, 1))
        return FALSE;
    return DocumentObject::InitKeys();
}

BOOL TimelineItem::OnOwnerEvent(LONG, LONG)
{
    return TRUE;
}

BOOL TimelineItem::PrepareDraw(DrawRequest* request)
{
    DocumentObject::PrepareDraw(request);
    if (m_pController && request && request->m_pBounds)
        m_pController->ApplyToPlacement(request->m_pBounds, request->m_pT1);
    return TRUE;
}

BOOL TimelineItem::SetUndoContext(ChangeHistoryList* context)
{
    UndoableObject::SetUndoContext(context);
    // The controller must record into the same history as its item. SetController does the same
    // for one that is attached later.
    if (m_pController)
        m_pController->SetUndoContext(context);
    return TRUE;
}

TimelineItem* TimelineItem::Clone() const
{
    return new TimelineItem(*this);
}

BOOL TimelineItem::SetDocument(TimelineDocument* document)
{
    m_pDocument = document;
    return TRUE;
}

void TimelineItem::GetName(CString& name) const
{
    name = m_strName;
}

BOOL TimelineItem::SetContainer(ItemGroup* group)
{
    // Joining the same group again would otherwise register it as an observer a second time.
    if (group == m_pContainer)
        return TRUE;
    // The old group is unregistered while m_pContainer still names it. Only the item's side of the
    // link is handled here; the group's own list of children is not touched.
    if (m_pContainer) {
        RemoveObserver(m_pContainer);
        SetDocument(nullptr);
    }
    m_pContainer = group;
    if (group) {
        AddObserver(group, 0);
        // The item takes its document from the group, so the group must have its own first, or the
        // item ends up with none.
        SetDocument(group->GetDocument());
    }
    return TRUE;
}

BOOL TimelineItem::Update(DrawRequest* request)
{
    if (!m_pController)
        return TRUE;
    return m_pController->Update(request, TRUE, 0, 0);
}

BOOL TimelineItem::HandleEvent(int command, DrawRequest* request)
{
    switch (command) {
    case PlayStart:
        // Only an animation controller answers play commands.
        if (m_pController && m_pController->IsKindOf(RUNTIME_CLASS(AnimationController)))
            static_cast<AnimationController*>(m_pController.Get())->HandleEvent(command, request);
        // Comes after the controller's start, so notices are still on while it prepares. They stay
        // off until PlayStop, which has to follow.
        EnableNotices(FALSE);
        break;
    case PlayStop:
        EnableNotices(TRUE);
        break;
    case PlayRefresh:
        Refresh();
        break;
    default:
        break;
    }
    return TRUE;
}

// The picture is rendered first, while the controller has not yet started and notices are still
// on. The effects restart only for a request with a playback flag; a null request skips them.
void TimelineItem::StartPlaying(DrawRequest* request)
{
    RenderCache(request, FALSE);
    if (m_pController && m_pController->IsKindOf(RUNTIME_CLASS(AnimationController)))
        static_cast<AnimationController*>(m_pController.Get())->HandleEvent(PlayStart, request);
    EnableNotices(FALSE);
    if (request && (request->m_dwFlags & (DrawFlagPlayback | DrawFlagPlaybackAlt))) {
        if (m_pInEffect)
            m_pInEffect->Restart();
        if (m_pOutEffect)
            m_pOutEffect->Restart();
    }
}

void TimelineItem::HandleItemPlayCommand(int command, DrawRequest* request)
{
    switch (command) {
    case PlayStart:
        // A disabled item takes no part in starting or stopping, but refresh and reset still reach
        // it.
        if (IsEnabled())
            StartPlaying(request);
        break;
    case PlayStop:
        if (IsEnabled())
            EnableNotices(TRUE);
        break;
    case PlayRefresh:
        Refresh();
        break;
    case PlayReset:
        // Goes through SetCache rather than ReleaseCache, so that the enclosing groups drop their
        // pictures too.
        SetCache(nullptr);
        break;
    default:
        break;
    }
}

void TimelineItem::InvalidateAreaAt(DrawRequest& request, const TimeValue& t0)
{
    CRect area;
    GetInvalidRect(area, &t0);
    request.m_pContext->LogicalToDeviceRect(&area);
    // A mapping with y growing upwards leaves top below bottom in device coordinates, and Windows
    // would treat such a rectangle as empty.
    area.NormalizeRect();
    ::InvalidateRect(request.m_hWindow, &area, FALSE);
}

BOOL TimelineItem::SetStyleDescriptor(StyleDescriptor* descriptor)
{
    // The method takes the descriptor over and this class keeps nothing of it, so the caller must
    // not use it afterwards. Null is allowed.
    delete descriptor;
    if (GetOwner() && !IsPulling())
        OnKeyChanged(KeyStyle, 0);
    return TRUE;
}

BOOL TimelineItem::SetIdDescriptor(IdDescriptor* descriptor)
{
    // Taken over and deleted just as in SetStyleDescriptor.
    delete descriptor;
    if (GetOwner() && !IsPulling())
        OnKeyChanged(KeyId, 0);
    return TRUE;
}

// The base has no picture to render and answers FALSE; kinds that keep a cache override this.
BOOL TimelineItem::RenderCache(DrawRequest*, BOOL)
{
    return FALSE;
}

void TimelineItem::ReleaseCache()
{
    m_pCachedPicture = nullptr;
}

BOOL TimelineItem::PassOnHook(LONG)
{
    return TRUE;
}

LONG TimelineItem::PassOnQuery()
{
    return 0;
}

BOOL TimelineItem::AcceptsHitAt(const TimeValue*)
{
    return FALSE;
}

BOOL TimelineItem::Invalidate()
{
    return TRUE;
}

BOOL TimelineItem::PassesOnDetach()
{
    // With the base answers this is true. A kind stops the passing on only when its hook answers 0
    // and its query something other than 0; the query is not asked when the hook agrees.
    return PassOnHook(0) || PassOnQuery() == 0;
}

// Passes an owner's news on to this item's observers. An owner that is detaching, or that has just
// been disabled, is announced as a detach with the owner as source; a property change is announced
// with this item as source. A disabled owner therefore causes both, the detach first.
void TimelineItem::OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source)
{
    DocumentObject* owner = GetOwner();
    // The source is compared, not the subject, so a notice that started elsewhere and merely
    // passed through the owner is left to the base.
    if (owner && source == owner) {
        bool detaching = argument == ChangeDrawableDetaching && code == NotifyBeforeChange;
        bool changed = argument == ChangeProperty && code == NotifyAfterChange;
        bool ownerDisabled = changed && owner->IsKindOf(RUNTIME_CLASS(TimelineItem))
            && !static_cast<TimelineItem*>(owner)->IsEnabled();
        if ((detaching || ownerDisabled) && PassesOnDetach() && AreNoticesEnabled())
            Notify(NotifyBeforeChange, ChangeDrawableDetaching, owner);
        if (changed && AreNoticesEnabled())
            Notify(NotifyAfterChange, ChangeProperty, this);
    }
    DocumentObject::OnNotify(subject, code, argument, source);
}

BOOL TimelineItem::SetStartTime(const TimeValue* time)
{
    if (!time)
        return FALSE;
    // Recorded while the old value is still in place. The new one is then copied into the existing
    // TimeValue, because the controller points at that object and would keep a stale time if it
    // were replaced.
    RecordChange(PropStart);
    *m_pStart = *time;
    NotifyChanged();
    return TRUE;
}

BOOL TimelineItem::SetEndTime(const TimeValue* time)
{
    if (!time)
        return FALSE;
    // The same order and the same writing in place as for the start. Nothing here checks that the
    // end lies after the start, so callers must see to it.
    RecordChange(PropEnd);
    *m_pEnd = *time;
    NotifyChanged();
    return TRUE;
}

BOOL TimelineItem::IsActiveAt(const TimeValue* time) const
{
    // No time means no restriction, the opposite of TimedBehaviour::IsInForceAt, which answers 0
    // for null.
    if (!time)
        return TRUE;
    if (!m_pStart || !m_pEnd)
        return FALSE;
    // Both ends belong to the span: a new item, which ends at (0, 0, 5), is still active at
    // exactly that time.
    return *m_pStart <= *time && *time <= *m_pEnd;
}

BOOL TimelineItem::SetName(const CString& name)
{
    RecordChange(PropName);
    if (AreNoticesEnabled())
        Notify(NotifyBeforeChange, ChangeProperty, this);
    m_strName = name;
    if (AreNoticesEnabled())
        Notify(NotifyAfterChange, ChangeProperty, this);
    return TRUE;
}

void TimelineItem::GetDisplayName(CString& name, LPCSTR prefix, int number) const
{
    if (m_strName != DefaultItemName) {
        name = m_strName;
        return;
    }
    // The prefix "Scene" and the number 3 give "Scene 3".
    name.Format("%s%s%d", prefix, DisplayNameSeparator, number);
}

BOOL TimelineItem::SetEnabled(BOOL enabled)
{
    RecordChange(PropEnabled);
    if (AreNoticesEnabled())
        Notify(NotifyBeforeChange, ChangeProperty, this);
    // Must be written before the second notice: OnNotify of an item owned by this one then reads
    // IsEnabled and passes on a detach when it is off.
    m_bEnabled = enabled;
    if (AreNoticesEnabled())
        Notify(NotifyAfterChange, ChangeProperty, this);
    return TRUE;
}

BOOL TimelineItem::SetFlagD(BOOL flag)
{
    RecordChange(PropFlagD);
    if (AreNoticesEnabled())
        Notify(NotifyBeforeChange, ChangeProperty, this);
    m_bFlagD = flag;
    if (AreNoticesEnabled())
        Notify(NotifyAfterChange, ChangeProperty, this);
    return TRUE;
}

BOOL TimelineItem::SetController(PathMotion* controller, BOOL withoutRecord)
{
    // FALSE here only means that nothing changed.
    if (controller == m_pController)
        return FALSE;
    if (!withoutRecord)
        RecordChange(PropController);
    // Adds a reference, so the caller keeps its own. The target is not set here; CopyItemPart, for
    // one, does that before calling.
    m_pController = Ref(controller);
    if (!controller)
        return TRUE;
    return controller->SetUndoContext(GetUndoContext());
}

// Takes over the caller's references, so clones can be passed straight in. Nothing is recorded for
// undo and no notice is sent.
void TimelineItem::SetEffects(TransitionEffect* inEffect, TransitionEffect* outEffect)
{
    m_pInEffect = adopt(inEffect);
    m_pOutEffect = adopt(outEffect);
}

BOOL TimelineItem::IsInside(const ItemGroup* group) const
{
    if (!group)
        return FALSE;
    // Remembers the groups already seen, so a chain of containers that leads back into itself ends
    // the loop instead of running forever.
    std::unordered_set<const TimelineItem*> visited;
    for (const ItemGroup* container = m_pContainer; container && visited.insert(container).second;
         container = container->GetContainer()) {
        if (container == group)
            return TRUE;
    }
    return FALSE;
}

void TimelineItem::SetCache(ImageResource* picture)
{
    m_pCachedPicture = adopt(picture);
    // The enclosing groups may have drawn this item into their own pictures, which would now show
    // the old one.
    DropContainerCaches();
}

// An item within the other's span is left alone, as 1 to 4 seconds is within 0 to 5. One that
// sticks out takes the whole span of the other: 2 to 8 against 0 to 5 becomes 0 to 5.
BOOL TimelineItem::RefitTimes(TimelineItem* other)
{
    if (!other)
        return FALSE;
    // Measured before the times change, so the comparisons below use the former length, 6 seconds
    // for an item that ran from 2 to 8.
    TimeValue duration = TimeValue::Subtract(*m_pEnd, *m_pStart);
    TimeValue otherStart = *other->GetStartTime();
    TimeValue otherEnd = *other->GetEndTime();
    if (*m_pStart >= otherStart && *m_pEnd <= otherEnd)
        return TRUE;
    SetStartTime(&otherStart);
    SetEndTime(&otherEnd);
    // Computed in long long so that a large hour count cannot overflow. 1 hour, 2 minutes and 5
    // seconds make 3725.
    long long wholeSeconds = (static_cast<long long>(duration.GetHours()) * 60 + duration.GetMinutes()) * 60
        + duration.GetSeconds();
    TimeValue half;
    // Integer division drops the odd second: 5 seconds give a half of 2, and 3725 give 1862. The
    // limit keeps the value within a LONG.
    half.SetSeconds(LONG(std::min<long long>(wholeSeconds / 2, std::numeric_limits<LONG>::max())));

    if (m_pController && m_pController->IsKindOf(RUNTIME_CLASS(AnimationController))) {
        auto* controller = static_cast<AnimationController*>(m_pController.Get());
        TimeValue phases
            = TimeValue::Add(controller->GetFirstPhaseDuration(), controller->GetSecondPhaseDuration());
        if (phases <= duration)
            return TRUE;
        controller->SetFirstPhaseDuration(half);
        controller->SetSecondPhaseDuration(half);
    }

    if (m_pInEffect && m_pOutEffect) {
        TimeValue both = TimeValue::Add(m_pInEffect->GetDuration(), m_pOutEffect->GetDuration());
        // Two effects share the length. With 6 seconds, 4 and 4 are too long and become 3 each,
        // while 2 and 4 just fit and stay.
        if (both > duration) {
            m_pInEffect->SetDuration(half);
            m_pOutEffect->SetDuration(half);
        }
    } else if (m_pInEffect) {
        // A single effect may fill the whole length, so it is cut to the duration and not to half
        // of it.
        if (m_pInEffect->GetDuration() > duration)
            m_pInEffect->SetDuration(duration);
    } else if (m_pOutEffect) {
        if (m_pOutEffect->GetDuration() > duration)
            m_pOutEffect->SetDuration(duration);
    }
    return TRUE;
}

BOOL TimelineItem::NotifyChanged()
{
    if (AreNoticesEnabled())
        Notify(NotifyAfterChange, ChangeProperty, this);
    return TRUE;
}

void TimelineItem::CopyFrom(const TimelineItem& other)
{
    // Copying onto itself would lose data, because CopyItemPart first takes the item out of its
    // group and clears its controller.
    if (&other == this)
        return;
    DocumentObject::CopyFrom(other);
    CopyItemPart(other);
}

void TimelineItem::CopyItemPart(const TimelineItem& other)
{
    SetContainer(nullptr);
    // Needed as well, since SetContainer returns early for an item without a group and would leave
    // its document set.
    SetDocument(nullptr);
    m_strName = other.m_strName;
    m_ownerAnchor = other.m_ownerAnchor;
    m_ownerSize = other.m_ownerSize;
    m_nOwnerAngle = other.m_nOwnerAngle;
    m_bEnabled = other.m_bEnabled;
    m_bFlagD = other.m_bFlagD;
    *m_pStart = *other.m_pStart;
    *m_pEnd = *other.m_pEnd;
    // The old controller goes first, so none is left over when the source has none. Passing TRUE
    // keeps both steps out of the undo record.
    SetController(nullptr, TRUE);
    if (other.m_pController) {
        if (Ref<PathMotion> controller = adopt(other.m_pController->Clone())) {
            // The clone is aimed at this item before it is attached, as SetController leaves the
            // target alone. The local reference ends with the block, and the item keeps its own.
            controller->SetTarget(this);
            SetController(controller, TRUE);
        }
    }
    SetEffects(other.m_pInEffect ? other.m_pInEffect->Clone() : nullptr,
        other.m_pOutEffect ? other.m_pOutEffect->Clone() : nullptr);
    m_bounds = other.m_bounds;
    m_nValueE = other.m_nValueE;
    ReleaseCache();
    // The picture is cloned, so the two items can drop or replace theirs independently.
    m_pCachedPicture = other.m_pCachedPicture ? adopt(other.m_pCachedPicture->Clone()) : nullptr;
    m_nValueF = other.m_nValueF;
}

void TimelineItem::DropContainerCaches()
{
    std::unordered_set<const TimelineItem*> visited;
    // Climbs to the outermost group, since each may hold a picture containing the ones inside it.
    // The set stops a chain that loops.
    for (ItemGroup* container = m_pContainer; container && visited.insert(container).second;
         container = container->GetContainer())
        container->ReleaseCache();
}

void TimelineItem::ReleaseEffects()
{
    m_pInEffect = nullptr;
    m_pOutEffect = nullptr;
}

void TimelineItem::SetThumbnail(ImageResource* thumbnail)
{
    // Shares the picture: a reference is added and the caller keeps its own, unlike SetCache,
    // which takes the caller's over.
    m_pThumbnail = Ref<ImageResource>(thumbnail);
}
