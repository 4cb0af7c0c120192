/*
 * Drives one owned sound from the show's play commands and time steps. Commands stop or pause the
 * sound at once, but a start or resume only sets a flag, because the position to play from is
 * known only when the next time step arrives. Each update then compares both ends of the step with
 * the item's time window to decide whether to play, seek or stop.
 */
#include "docmodel/SoundItem.h"

#include "docmodel/TimelineDocument.h"
#include "media/SoundObject.h"
#include "media/WaveSound.h"
#include "modelcore/ObjectKind.h"
#include "render/DrawRequest.h"

IMPLEMENT_SERIAL(SoundItem, TimelineItem, 1)

namespace {

constexpr char DisplayNameSeparator[] = " ";

// Both ends belong to the window; with either end missing, no time is inside.
bool IsWithin(const TimeValue& t, const TimeValue* start, const TimeValue* end)
{
    return start && end && *start <= t && t <= *end;
}

} // namespace

SoundItem::SoundItem() = default;

SoundItem::~SoundItem() = default;

int SoundItem::GetKind() const
{
    return KindSoundItem;
}

BOOL SoundItem::IsKind(int kind) const
{
    return ObjectKindIncludes(KindSoundItem, kind);
}

void SoundItem::SetSound(std::unique_ptr<SoundObject> sound)
{
    m_pSound = std::move(sound);
}

void SoundItem::Serialize(CArchive& ar)
{
    // The sound goes before the base part, and loading must read them in the same order.
    if (ar.IsStoring()) {
        ar << static_cast<const CObject*>(m_pSound.get());
    } else {
        m_pSound.reset(ReadSoundObject(ar));
    }
    TimelineItem::Serialize(ar);
}

TimelineItem* SoundItem::Clone() const
{
    auto* copy = new SoundItem;
    copy->CopyFrom(*this);
    // Only a WaveSound is cloned; with another kind of sound the copy has none.
    if (auto* wave = dynamic_cast<const WaveSound*>(m_pSound.get()))
        copy->m_pSound.reset(wave->Clone());
    return copy;
}

BOOL SoundItem::HandleEvent(int command, DrawRequest*)
{
    switch (command) {
    case PlayStart:
    case PlayResume:
        EnableNotices(FALSE);
        m_bRestartPending = TRUE;
        break;
    case PlayStop:
        EnableNotices(TRUE);
        if (m_pSound)
            m_pSound->Stop();
        break;
    case PlayPause:
        EnableNotices(FALSE);
        if (m_pSound)
            m_pSound->Pause();
        break;
    default:
        break;
    }
    return TRUE;
}

BOOL SoundItem::Update(DrawRequest* request)
{
    // TRUE also covers the cases with nothing to do; FALSE comes only when the show plays and the
    // item has no sound.
    if (!IsEnabled() || !request || !(request->m_dwFlags & DrawFlagSound))
        return TRUE;
    TimelineDocument* document = GetDocument();
    if (!document || document->IsPlaying() != 1)
        return TRUE;
    if (!m_pSound)
        return FALSE;
    const TimeValue *t0 = request->m_pT0, *t1 = request->m_pT1;
    if (!t0 || !t1 || !(*t0 < *t1))
        return TRUE;
    TimeValue* start = GetStartTime();
    TimeValue* end = GetEndTime();
    const bool wasIn = IsWithin(*t0, start, end), isIn = IsWithin(*t1, start, end);
    // An item starting at frame 0 is already inside its window at the first step, so the test for
    // entering below would miss it.
    if (t0->GetFrames() == 0 && start && start->GetFrames() == 0) {
        m_pSound->Play(0);
        return TRUE;
    }
    if (m_bRestartPending && wasIn && isIn) {
        m_bRestartPending = FALSE;
        // Start is not null here, since wasIn holds. With a start at frame 30 and t1 at 45, 15
        // frames are turned into milliseconds. The 64-bit product avoids overflow above 2147483
        // frames, and multiplying first keeps the fraction of a second.
        const LONG frames = t1->GetFrames() - start->GetFrames();
        m_pSound->Play(DWORD(LONGLONG(frames) * 1000 / FramesPerSecond));
        return TRUE;
    }
    // For a window from 10 to 20, the step 9 to 10 plays and 20 to 21 stops; a step from 5 to 25
    // does neither.
    if (wasIn != isIn) {
        if (isIn)
            m_pSound->Play(0);
        else
            m_pSound->Stop();
    }
    return TRUE;
}

void SoundItem::GetName(CString& name) const
{
    if (m_pSound)
        m_pSound->GetName(name);
    else
        name.Empty();
}

void SoundItem::GetDisplayName(CString& name, LPCSTR prefix, int number) const
{
    GetName(name);
    // With prefix "Clip" and number 3, a sound that still has the default name shows as "Clip 3".
    if (m_pSound && name == SoundObject::DefaultName)
        name.Format("%s%s%d", prefix, DisplayNameSeparator, number);
}

BOOL SoundItem::SetNameFromPath(LPCSTR path)
{
    return m_pSound ? m_pSound->SetNameFromPath(path) : FALSE;
}

BOOL SoundItem::SetBounds(const RECT& rect, const TimeValue* time)
{
    TimelineItem::SetBounds(rect, time);
    return TRUE;
}

BOOL SoundItem::TransformBy(const AffineTransform& transform, const TimeValue* time)
{
    return TimelineItem::TransformBy(transform, time);
}

BOOL SoundItem::Draw(DrawRequest*)
{
    return TRUE;
}

// This and the two rectangle tests answer FALSE, so an item that draws nothing is not picked by
// position.
BOOL SoundItem::HitTestPoint(POINT, LONG, const TimeValue*)
{
    return FALSE;
}

BOOL SoundItem::IntersectsRect(const RECT&, const TimeValue*)
{
    return FALSE;
}

BOOL SoundItem::IsInsideRect(const RECT&, const TimeValue*)
{
    return FALSE;
}
