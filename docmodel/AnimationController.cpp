/*
 * Plays two lists of items in place of the owning item and can pause the running show while doing
 * so. HandleEvent with the start command opens a run; after that each Draw reads the time from its
 * request, checks flags and span, and hands over to PlayStep, which applies the pause rules and
 * then draws the lists. Draw, Update and HandleEvent share one walk, ForEachItem, and its re-entry
 * flag. The lists hold references counted by hand, taken in AddItem and given back in
 * ReleaseItems. The rest copies the fields, swaps them for undo and stores them.
 */
#include "docmodel/AnimationController.h"

#include <vector>

#include "docmodel/ArchiveKindFlag.h"
#include "docmodel/LoadedObjects.h"
#include "docmodel/RunningShow.h"
#include "docmodel/TimelineItem.h"
#include "modelcore/Ref.h"
#include "render/DrawRequest.h"
#include "render/TransitionEffect.h"

IMPLEMENT_SERIAL(AnimationController, PathMotion, 1)

namespace {

// The hours of the first-pause time while no pause has been made in the run.
constexpr LONG OpenFirstPause = 9989;

void AdvanceOneFrame(TimeValue& time)
{
    time.Normalize(time.GetHours(), time.GetMinutes(), time.GetSeconds(), time.GetFrameInSecond() + 1);
}

// A clone arrives with a reference of its own; adopt takes that over instead of adding a second.
// Null stays null.
Ref<TransitionEffect> CloneOf(const TransitionEffect* effect)
{
    return effect ? adopt(effect->Clone()) : nullptr;
}

// Copies the value, not the pointer, so two controllers never share a period or counter. An absent
// source also clears the target.
void CopyTime(std::unique_ptr<TimeValue>& to, const std::unique_ptr<TimeValue>& from)
{
    if (!from)
        to.reset();
    else if (to)
        *to = *from;
    else
        to = std::make_unique<TimeValue>(*from);
}

TimeValue FramesOf(LONG frames)
{
    TimeValue time;
    time.SetFrames(frames);
    return time;
}

} // namespace

AnimationController::AnimationController()
    : m_durationParameter(FramesOf(10))
{
}

AnimationController::AnimationController(TimelineItem* owner)
    : PathMotion(owner)
    , m_durationParameter(FramesOf(10))
{
}

// Delegating first gives every field its default, so what CopyFields leaves alone, such as the
// item lists, starts out empty.
AnimationController::AnimationController(const AnimationController& other)
    : AnimationController()
{
    CopyFields(other);
}

AnimationController::~AnimationController()
{
    ClearContents();
    m_pFirstEffect = nullptr;
    m_pSecondEffect = nullptr;
}

BOOL AnimationController::CopyFrom(const CObject* other)
{
    if (!other)
        return FALSE;
    if (!other->IsKindOf(RUNTIME_CLASS(AnimationController)))
        return TRUE;
    return CopyFields(*static_cast<const AnimationController*>(other));
}

BOOL AnimationController::CopyFields(const AnimationController& other)
{
    // This test must come first: ClearContents would otherwise empty the lists of the very object
    // being copied.
    if (&other == this)
        return TRUE;
    ClearContents();
    PathMotion::CopyFields(other);
    m_nPauseMode = other.m_nPauseMode;
    CopyTime(m_pPausePeriod, other.m_pPausePeriod);
    CopyTime(m_pPauseCounter, other.m_pPauseCounter);
    m_nPauseCount = other.m_nPauseCount;
    m_nParameterA = other.m_nParameterA;
    m_nParameterB = other.m_nParameterB;
    m_bSecondListEnabled = other.m_bSecondListEnabled;
    m_nPauseLimit = other.m_nPauseLimit;
    m_nParameterC = other.m_nParameterC;
    m_nParameterD = other.m_nParameterD;
    m_firstPhaseDuration = other.m_firstPhaseDuration;
    m_secondPhaseDuration = other.m_secondPhaseDuration;
    m_nParameterE = other.m_nParameterE;
    m_nParameterF = other.m_nParameterF;
    std::copy(&other.m_blocksAfterF[0][0], &other.m_blocksAfterF[0][0] + sizeof(m_blocksAfterF),
        &m_blocksAfterF[0][0]);
    m_nParameterG = other.m_nParameterG;
    m_nParameterH = other.m_nParameterH;
    std::copy(&other.m_blocksAfterH[0][0], &other.m_blocksAfterH[0][0] + sizeof(m_blocksAfterH),
        &m_blocksAfterH[0][0]);
    m_nParameterI = other.m_nParameterI;
    m_nParameterJ = other.m_nParameterJ;
    m_nParameterK = other.m_nParameterK;
    m_durationParameter = other.m_durationParameter;
    m_pFirstEffect = CloneOf(other.m_pFirstEffect);
    m_pSecondEffect = CloneOf(other.m_pSecondEffect);
    return TRUE;
}

PathMotion* AnimationController::Clone() const
{
    auto* copy = new AnimationController;
    copy->CopyFrom(this);
    copy->SetUndoContext(GetUndoContext());
    return copy;
}

// A pause limit of 0 also switches off the periodic pauses, because PlayStep wants the pause count
// below the limit.
void AnimationController::ClearContents()
{
    m_nPauseLimit = 0;
    m_nParameterC = 0;
    ReleaseItems();
}

void AnimationController::ReleaseItems()
{
    // The lists are empty before the items' references go, so a notice sent on a release finds
    // no item listed.
    std::vector<Ref<TimelineItem>> released;
    // Each list entry stands for one reference taken in AddItem, and adopt moves it into the
    // vector without raising the count. The references go when the vector is destroyed at return.
    // An item listed twice gives back two.
    for (ChildList* items : { &m_firstItems, &m_secondItems }) {
        for (int i = 0; i < items->GetCount(); ++i)
            released.push_back(adopt(static_cast<TimelineItem*>(items->GetAt(i))));
        items->RemoveAll();
    }
}

PropertyHandle AnimationController::GetPropertyCopy(LONG id)
{
    if (id == PropFirstPhaseDuration)
        return new TimeValue(m_firstPhaseDuration);
    if (id == PropSecondPhaseDuration)
        return new TimeValue(m_secondPhaseDuration);
    return PathMotion::GetPropertyCopy(id);
}

// Exchanges the duration with the value behind the handle, so a second call with the same handle
// undoes the first. With a duration of 2 s and a handle of 5 s, the first call leaves 5 s and 2 s,
// the second 2 s and 5 s again. Observers already see the new duration in the second notice.
void AnimationController::SwapProperty(LONG id, PropertyHandle* value)
{
    if (id != PropFirstPhaseDuration && id != PropSecondPhaseDuration) {
        PathMotion::SwapProperty(id, value);
        return;
    }
    TimeValue& duration = id == PropFirstPhaseDuration ? m_firstPhaseDuration : m_secondPhaseDuration;
    TimeValue& incoming = *static_cast<TimeValue*>(*value);
    TimeValue kept(duration);
    if (AreNoticesEnabled())
        Notify(NotifyBeforeChange, ChangeProperty, this);
    duration = incoming;
    if (AreNoticesEnabled())
        Notify(NotifyAfterChange, ChangeProperty, this);
    incoming = kept;
    m_bChanged = TRUE;
}

void AnimationController::FreePropertyCopy(LONG id, PropertyHandle value)
{
    if (id != PropFirstPhaseDuration && id != PropSecondPhaseDuration) {
        PathMotion::FreePropertyCopy(id, value);
        return;
    }
    // The handle does not carry its type, so the cast must match what GetPropertyCopy allocated
    // for these two ids.
    delete static_cast<TimeValue*>(value);
}

void AnimationController::OnNotify(ChangeNotifier*, int code, LONG argument, ChangeNotifier*)
{
    if (code == NotifyAfterChange && argument == ChangeProperty)
        m_bChanged = TRUE;
}

BOOL AnimationController::MarkChanged()
{
    m_bChanged = TRUE;
    return TRUE;
}

BOOL AnimationController::SetFirstPhaseDuration(const TimeValue& duration)
{
    // Must come before the assignment, while the field still holds the old value.
    RecordChange(PropFirstPhaseDuration);
    m_firstPhaseDuration = duration;
    return TRUE;
}

BOOL AnimationController::SetSecondPhaseDuration(const TimeValue& duration)
{
    RecordChange(PropSecondPhaseDuration);
    m_secondPhaseDuration = duration;
    return TRUE;
}

// Setting mode 1 again keeps an existing period. Leaving mode 1 and coming back loses it, and it
// starts again at zero.
void AnimationController::SetPauseMode(LONG mode)
{
    m_nPauseMode = mode;
    if (mode != PauseAtStart) {
        m_pPausePeriod.reset();
        m_pPauseCounter.reset();
        return;
    }
    if (!m_pPausePeriod)
        m_pPausePeriod = std::make_unique<TimeValue>();
    if (!m_pPauseCounter)
        m_pPauseCounter = std::make_unique<TimeValue>();
}

// Ignored while there is no period, so SetPauseMode(PauseAtStart) has to be called first.
void AnimationController::SetPausePeriod(const TimeValue& period)
{
    if (m_pPausePeriod)
        *m_pPausePeriod = period;
}

void AnimationController::AddItem(TimelineItem* item, BOOL toSecondList)
{
    item->AddRef();
    (toSecondList ? m_secondItems : m_firstItems).Add(item);
}

template <typename Action> void AnimationController::ForEachItem(Action action)
{
    // The flag covers all three users of the walk: an Update that reaches this controller from
    // inside its own Draw walk is skipped too. The nested call returns before touching the flag,
    // so the outer walk goes on undisturbed.
    if (m_bWalkingLists)
        return;
    m_bWalkingLists = TRUE;
    for (ChildList* items : { &m_firstItems, &m_secondItems }) {
        if (items == &m_secondItems && !m_bSecondListEnabled)
            break;
        for (int i = 0; i < items->GetCount(); ++i)
            action(static_cast<TimelineItem*>(items->GetAt(i)));
    }
    m_bWalkingLists = FALSE;
}

BOOL AnimationController::Draw(DrawRequest* request)
{
    const TimeValue* t = request ? request->m_pT1 : nullptr;
    if (!t || !(request->m_dwFlags & DrawFlagAnimate))
        return FALSE;
    // This test precedes the playback test, so an animated draw outside the span shows nothing
    // whether or not the playback flag is set.
    if (!IsInForceAt(t))
        return TRUE;
    if (!(request->m_dwFlags & DrawFlagPlayback))
        return FALSE;
    // The listed items draw without the owning item's bounds. The request belongs to the caller,
    // so the pointer is put back afterwards.
    RECT* bounds = request->m_pBounds;
    request->m_pBounds = nullptr;
    BOOL handled = PlayStep(request);
    request->m_pBounds = bounds;
    return handled;
}

BOOL AnimationController::PlayStep(DrawRequest* request)
{
    const TimeValue& t = *request->m_pT1;
    const TimeValue& start = *GetStart();
    BOOL pausing = m_nPauseMode == PauseAtStart && (request->m_dwFlags & DrawFlagPlayback);
    if (pausing) {
        // Keeps each frame from being played twice. With a start at frame 100, the first draw
        // there sets the first-pause time to 100 and pauses; another draw at 100 does not pause
        // again. Frame 101 is later than 100, so the time moves to 101 and the items are drawn; a
        // repeated 101 is no longer later and returns early. While the time is still open at 9989
        // hours, frames other than the start return here as well.
        if (t.IsSameAs(start)) {
            if (m_firstPauseTime.GetHours() == OpenFirstPause) {
                m_firstPauseTime = start;
                PauseRunningShow();
            }
        } else {
            if (t <= m_firstPauseTime)
                return TRUE;
            AdvanceOneFrame(m_firstPauseTime);
        }
    }
    // Counts frames between pauses. With a period of 3 frames and a start at 100, the counter is 1
    // at 100, 2 at 101 and 3 at 102; frame 103 finds it equal to the period, pauses and sets it
    // back to 1, and the next pause falls on 106. A limit of 2 ends it there. The pause at the
    // start itself is not counted. A period of zero never matches, since the counter begins at one
    // frame.
    if (pausing && m_nPauseCount < m_nPauseLimit && m_pPausePeriod && m_pPauseCounter) {
        if (t.IsSameAs(start)) {
            m_pPauseCounter->SetFrames(1);
            m_nPauseCount = 0;
        } else if (m_pPauseCounter->IsSameAs(*m_pPausePeriod) && m_nPauseCount <= m_nPauseLimit) {
            if (PauseRunningShow()) {
                m_pPauseCounter->SetFrames(1);
                ++m_nPauseCount;
            } else {
                // With no show to pause, the count jumps to the limit, which ends the periodic
                // pauses until HandleEvent starts a new run.
                m_nPauseCount = m_nPauseLimit;
            }
        } else {
            AdvanceOneFrame(*m_pPauseCounter);
        }
    }
    ForEachItem([request](TimelineItem* item) { item->Draw(request); });
    return TRUE;
}

BOOL AnimationController::PauseRunningShow()
{
    RunningShow* show = RunningShow::Current();
    if (!show)
        return FALSE;
    show->Pause(TRUE);
    return TRUE;
}

BOOL AnimationController::Update(DrawRequest* request, BOOL flag, LONG offsetX, LONG offsetY)
{
    PathMotion::Update(request, flag, offsetX, offsetY);
    ForEachItem([request](TimelineItem* item) { item->Update(request); });
    return TRUE;
}

BOOL AnimationController::HandleEvent(int command, DrawRequest* request)
{
    if (command != PlayStart)
        return TRUE;
    m_nPauseCount = 0;
    // PlayStep recognises an open run by these hours alone. Without this reset a second run would
    // neither pause at its start nor draw frames up to the old time.
    m_firstPauseTime.Set(OpenFirstPause, 0, 0);
    ForEachItem([command, request](TimelineItem* item) { item->HandleEvent(command, request); });
    return TRUE;
}

void AnimationController::Serialize(CArchive& ar)
{
    PathMotion::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_nPauseMode << m_nParameterA << m_nParameterB << m_bSecondListEnabled << m_nPauseLimit;
        ar << m_nParameterC << m_nParameterD << m_nParameterE << m_nParameterF;
        ar.Write(m_blocksAfterF, sizeof(m_blocksAfterF));
        ar << m_nParameterG << m_nParameterH;
        ar.Write(m_blocksAfterH, sizeof(m_blocksAfterH));
        ar << m_nParameterI << m_nParameterJ << m_nParameterK;
        ar.WriteObject(m_pFirstEffect);
        ar.WriteObject(m_pSecondEffect);
    } else {
        // Read into a local because SetPauseMode must also create or drop the period and counter.
        // Neither of those is stored, so a newly created period is zero after loading.
        LONG pauseMode = 0;
        ar >> pauseMode >> m_nParameterA >> m_nParameterB >> m_bSecondListEnabled >> m_nPauseLimit;
        ar >> m_nParameterC >> m_nParameterD >> m_nParameterE >> m_nParameterF;
        // CArchive::Read reports a short read by its count and does not throw, so the check is
        // made here.
        if (ar.Read(m_blocksAfterF, sizeof(m_blocksAfterF)) != sizeof(m_blocksAfterF))
            AfxThrowArchiveException(CArchiveException::endOfFile);
        ar >> m_nParameterG >> m_nParameterH;
        if (ar.Read(m_blocksAfterH, sizeof(m_blocksAfterH)) != sizeof(m_blocksAfterH))
            AfxThrowArchiveException(CArchiveException::endOfFile);
        ar >> m_nParameterI >> m_nParameterJ >> m_nParameterK;
        // Each slot is emptied before its read, so a read that throws leaves no old effect behind.
        for (Ref<TransitionEffect>* slot : { &m_pFirstEffect, &m_pSecondEffect }) {
            *slot = nullptr;
            *slot = Ref(static_cast<TransitionEffect*>(ReadHeldObject(ar, RUNTIME_CLASS(TransitionEffect))));
        }
        m_bChanged = TRUE;
        SetPauseMode(pauseMode);
    }
    m_firstPhaseDuration.Serialize(ar);
    m_secondPhaseDuration.Serialize(ar);
    m_durationParameter.Serialize(ar);
    // The flag must give the same answer when storing and loading, or the reader loses its place
    // in the stream. When it is not set, loading leaves the present item lists as they are.
    if (!ArchiveHasKindFlag(ar))
        return;
    if (ar.IsStoring()) {
        m_firstItems.Serialize(ar);
        m_secondItems.Serialize(ar);
        return;
    }
    ReleaseItems();
    LoadItems(ar, FALSE);
    LoadItems(ar, TRUE);
}

void AnimationController::LoadItems(CArchive& ar, BOOL secondList)
{
    ChildList loaded;
    loaded.Serialize(ar);
    // All entries are checked before the first is added, so a null or an object of another class
    // throws with the target list untouched.
    for (int i = 0; i < loaded.GetCount(); ++i) {
        CObject* item = loaded.GetAt(i);
        if (!item || !item->IsKindOf(RUNTIME_CLASS(TimelineItem)))
            AfxThrowArchiveException(CArchiveException::badClass);
    }
    for (int i = 0; i < loaded.GetCount(); ++i)
        AddItem(static_cast<TimelineItem*>(loaded.GetAt(i)), secondList);
}
