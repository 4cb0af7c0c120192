/*
 * Carries a sound from creation to release. Open registers it in the group of its key and puts it
 * in the stopped state, Play, Pause and Stop keep that state in step with the group's active list,
 * and Close takes the sound out again; loading from an archive ends in Open too. The group is
 * looked up by key at each use, and the time queries first touch it in the registry. Sounds share
 * the notification window, whose buffer-done messages drive the mixer, and a set of clip addresses
 * that keeps two sounds from deleting one clip.
 */
#include "media/SoundObject.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "media/SoundGroup.h"
#include "media/SoundMixer.h"
#include "media/SoundRegistry.h"
#include "media/TempStore.h"
#include "media/WaveClip.h"
#include "platform/win32.h"

// The schema number goes with the field order in Serialize; a changed layout needs a new number,
// so that archives of the old one are refused instead of misread.
IMPLEMENT_SERIAL(SoundObject, CObject, 1)

namespace {

constexpr char TimeFormat[] = "%2u:%2u:%2u.%3u";
constexpr char NotifyClassName[] = "TovikSoundNotify";

LONG g_formatAdaptation = 0;
HWND g_notifyWindow = nullptr;
HINSTANCE g_instance = nullptr;

// Clips held by a sound. A clip the archive hands to a second sound is copied, so that every
// sound deletes only its own.
std::set<const SoundClip*>& HeldClips()
{
    static std::set<const SoundClip*> held;
    return held;
}

LRESULT CALLBACK NotifyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The finished buffer arrives in lParam. The message comes through the message loop of the
    // thread that created this window, so refilling stalls while that thread does not pump
    // messages.
    if (message == MM_WOM_DONE) {
        SoundMixer::OnBufferDone(reinterpret_cast<const WAVEHDR*>(lParam));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

SoundObject::SoundObject()
    : m_strName(DefaultName)
{
    if (SoundRegistry::Instance().Count() == 0)
        TempStoreStartup();
}

SoundObject::~SoundObject()
{
    FreeRaw();
    ReleaseClips();
}

LONG SoundObject::FormatAdaptation()
{
    return g_formatAdaptation;
}

void SoundObject::SetFormatAdaptation(LONG flag)
{
    g_formatAdaptation = flag;
}

HWND SoundObject::NotifyWindow()
{
    return g_notifyWindow && IsWindow(g_notifyWindow) ? g_notifyWindow : nullptr;
}

SoundGroup* SoundObject::Group() const
{
    return SoundRegistry::Instance().Find(m_nGroupKey);
}

// Touching can move entries of the registry's group list, so do not call this, or a getter that
// uses it, while walking that list.
void SoundObject::TouchGroup() const
{
    SoundRegistry::Instance().Touch(m_nGroupKey);
}

WaveClip* SoundObject::Wave() const
{
    // Null without a clip and also for a clip that is no WaveClip; the time queries then answer 0.
    return dynamic_cast<WaveClip*>(m_pClip.get());
}

void SoundObject::SetClip(std::unique_ptr<SoundClip> clip)
{
    // The address has to leave the set before the assignment deletes the old clip; a later clip
    // could be allocated at the same address and be taken for one already held.
    if (m_pClip)
        HeldClips().erase(m_pClip.get());
    m_pClip = std::move(clip);
    if (m_pClip)
        HeldClips().insert(m_pClip.get());
}

std::unique_ptr<SoundClip> SoundObject::TakeClip()
{
    if (m_pClip)
        HeldClips().erase(m_pClip.get());
    return std::move(m_pClip);
}

void SoundObject::ReleaseClips()
{
    for (auto* clip : { &m_pClip, &m_pUndoClip, &m_pBackupClip }) {
        if (*clip)
            HeldClips().erase(clip->get());
        clip->reset();
    }
}

LONG SoundObject::Play(DWORD)
{
    // Nothing happens before Open, while the state is still SoundNew, or when the sound plays
    // already. A paused sound goes on from its clip's position, as nothing is rewound here.
    if (m_nState == SoundNew || m_nState == SoundPlaying)
        return 0;
    TouchGroup();
    if (SoundGroup* group = Group())
        group->Activate(this);
    m_nState = SoundPlaying;
    return 0;
}

LONG SoundObject::Pause()
{
    if (m_nState == SoundPlaying) {
        if (SoundGroup* group = Group())
            group->Deactivate(this);
        m_nState = SoundPaused;
    }
    return 0;
}

LONG SoundObject::Stop()
{
    if (m_nState == SoundPlaying) {
        if (SoundGroup* group = Group())
            group->Deactivate(this);
        if (m_pClip)
            m_pClip->Rewind();
        m_nState = SoundStopped;
    } else if (m_nState == SoundPaused) {
        m_nState = SoundStopped;
    }
    return 0;
}

void SoundObject::SetKeepOpen(LONG flag)
{
    // The undo clip gets the flag too, because Undo makes it current again without setting it.
    if (m_pUndoClip)
        m_pUndoClip->SetKeepOpen(flag);
    if (m_pClip)
        m_pClip->SetKeepOpen(flag);
}

BOOL SoundObject::CreateNotifyWindow(HINSTANCE instance)
{
    g_instance = instance;
    WNDCLASS wc {};
    wc.lpfnWndProc = NotifyProc;
    wc.hInstance = instance;
    wc.lpszClassName = NotifyClassName;
    WNDCLASS known {};
    if (!GetClassInfo(instance, NotifyClassName, &known) && !RegisterClass(&wc))
        return FALSE;
    g_notifyWindow = CreateWindow(NotifyClassName, NotifyClassName, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    return g_notifyWindow != nullptr;
}

LONG SoundObject::Open()
{
    m_nState = SoundStopped;
    SoundRegistry& registry = SoundRegistry::Instance();
    SoundGroup* group = registry.Find(m_nGroupKey);
    if (!group) {
        auto created = std::make_unique<SoundGroup>(m_nGroupKey);
        group = created.get();
        LONG count = registry.Insert(std::move(created));
        // The keep-open flag holds only while there is a single group. The second group turns it
        // off for the sounds already registered; from the third on it is off already.
        if (count == 1 || count == 2)
            for (const auto& each : registry.Groups())
                for (SoundObject* sound : each->Sounds())
                    sound->SetKeepOpen(count == 1);
    }
    group->AddSound(this);
    if (m_pClip)
        m_pClip->SetKeepOpen(registry.Count() <= 1);
    if (!NotifyWindow())
        CreateNotifyWindow(g_instance ? g_instance : GetModuleHandle(nullptr));
    return 0;
}

void SoundObject::Close()
{
    // Stop comes first, as it still needs the group for the active list and the clip for
    // rewinding.
    Stop();
    if (SoundGroup* group = Group())
        group->RemoveSound(this);
    ReleaseClips();
}

void SoundObject::FreeRaw()
{
    if (m_hRaw) {
        GlobalUnlock(m_hRaw);
        GlobalFree(m_hRaw);
    }
    m_hRaw = nullptr;
    m_pRaw = nullptr;
    m_nRawSize = 0;
}

BYTE* SoundObject::AllocateRaw(DWORD n)
{
    FreeRaw();
    // At least one byte is asked for, because a movable block of size 0 is created discarded and
    // cannot be locked. m_nRawSize stays 0 here; the caller sets it once the block is filled.
    m_hRaw = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, std::max<DWORD>(n, 1));
    if (!m_hRaw)
        return nullptr;
    m_pRaw = static_cast<BYTE*>(GlobalLock(m_hRaw));
    return m_pRaw;
}

void SoundObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName << m_nTag;
        ar << static_cast<const CObject*>(m_pClip.get());
        ar << m_nGroupKey << m_nLeftLevel << m_nLeftChannel << m_nRightLevel << m_nRightChannel << m_nPriority
           << g_formatAdaptation << m_nRawSize;
        if (m_nRawSize)
            ar.Write(m_pRaw, m_nRawSize);
        return;
    }
    ar >> m_strName >> m_nTag;
    SetClip(nullptr);
    auto* clip = static_cast<SoundClip*>(ar.ReadObject(RUNTIME_CLASS(SoundClip)));
    if (clip && HeldClips().count(clip)) {
        // A clip stored once for several sounds: this sound takes a copy of its own.
        auto copy
            = std::unique_ptr<SoundClip>(static_cast<SoundClip*>(clip->GetRuntimeClass()->CreateObject()));
        if (auto* wave = dynamic_cast<WaveClip*>(copy.get()))
            *wave = *static_cast<WaveClip*>(clip);
        else
            *copy = *clip;
        SetClip(std::move(copy));
    } else {
        SetClip(std::unique_ptr<SoundClip>(clip));
    }
    m_pUndoClip.reset();
    ar >> m_nGroupKey >> m_nLeftLevel >> m_nLeftChannel >> m_nRightLevel >> m_nRightChannel >> m_nPriority
        >> g_formatAdaptation;
    DWORD rawSize = 0;
    ar >> rawSize;
    FreeRaw();
    if (rawSize) {
        // Without the block the rest of the archive could not be read in its place.
        if (!AllocateRaw(rawSize))
            AfxThrowArchiveException(CArchiveException::generic);
        if (ar.Read(m_pRaw, rawSize) != rawSize)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        m_nRawSize = rawSize;
    }
    // This comes last, because Open finds or creates the group by the key just read. It also sets
    // the state to stopped, as the play state is not stored.
    Open();
}

SoundObject* ReadSoundObject(CArchive& ar)
{
    return static_cast<SoundObject*>(ar.ReadObject(RUNTIME_CLASS(SoundObject)));
}

BOOL SoundObject::SetNameFromPath(LPCSTR path)
{
    const char* slash = std::strrchr(path, '\\');
    m_strName = slash ? slash + 1 : path;
    return TRUE;
}

void SoundObject::GetName(CString& name)
{
    TouchGroup();
    name = m_strName;
}

void SoundObject::FormatTime(DWORD ms, CString& text, int digits)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, TimeFormat, unsigned(ms / 3600000), unsigned(ms / 60000 % 60),
        unsigned(ms / 1000 % 60), unsigned(ms % 1000));
    // The format pads with blanks, which become zeros here: 3723045 ms prints as " 1: 2: 3. 45"
    // and turns into "01:02:03.045".
    for (char* c = buffer; *c; ++c)
        if (*c == ' ')
            *c = '0';
    // The text is cut, not rounded. For 3723045 ms, digits 0 keeps 8 characters, "01:02:03",
    // digits 2 keeps 11, "01:02:03.04", and a value other than 0, 1 or 2 keeps the whole text.
    size_t keep = digits == 0 ? 8 : digits == 1 || digits == 2 ? size_t(9 + digits) : sizeof buffer;
    buffer[std::min(keep, std::strlen(buffer))] = 0;
    text = buffer;
}

DWORD SoundObject::TimeText(DWORD ms, CString* text, int digits) const
{
    if (text)
        FormatTime(ms, *text, digits);
    return ms;
}

DWORD SoundObject::RangeStartTime(CString* text, int digits)
{
    TouchGroup();
    return TimeText(Wave() ? Wave()->RangeStartMs() : 0, text, digits);
}

DWORD SoundObject::RangeEndTime(CString* text, int digits)
{
    TouchGroup();
    return TimeText(Wave() ? Wave()->RangeEndMs() : 0, text, digits);
}

DWORD SoundObject::RangeLengthTime(CString* text, int digits)
{
    TouchGroup();
    DWORD start = Wave() ? Wave()->RangeStartMs() : 0, end = Wave() ? Wave()->RangeEndMs() : 0;
    // An end before the start gives 0; the unsigned difference would wrap to a huge value.
    return TimeText(end > start ? end - start : 0, text, digits);
}

DWORD SoundObject::TotalPlayTime(CString* text, int digits)
{
    TouchGroup();
    return TimeText(Wave() ? Wave()->TotalPlayMs() : 0, text, digits);
}

DWORD SoundObject::RemainingTime(CString* text, int digits)
{
    TouchGroup();
    return TimeText(Wave() ? Wave()->RemainingMs(TimeCursor()) : 0, text, digits);
}

DWORD SoundObject::ElapsedTime(CString* text, int digits)
{
    TouchGroup();
    return TimeText(Wave() ? Wave()->ElapsedMs(TimeCursor()) : 0, text, digits);
}

DWORD SoundObject::PositionTime(CString* text, int digits)
{
    TouchGroup();
    return TimeText(Wave() ? Wave()->PositionMs(TimeCursor()) : 0, text, digits);
}

void SoundObject::Assign(const SoundObject& source, LONG tag)
{
    if (&source == this)
        return;
    m_nTag = tag;
    ReleaseClips();
    FreeRaw();
    m_strName = CString(CopyPrefix) + source.m_strName;
    // Only the key is copied; the sound joins the group's list when Open is called, which also
    // resets the copied state to stopped.
    m_nGroupKey = source.m_nGroupKey;
    m_nState = source.m_nState;
    m_nPriority = source.m_nPriority;
    m_nLeftLevel = source.m_nLeftLevel;
    m_nLeftChannel = source.m_nLeftChannel;
    m_nRightLevel = source.m_nRightLevel;
    m_nRightChannel = source.m_nRightChannel;
}

void SoundObject::SetLevels(LONG left, LONG leftChannel, LONG right, LONG rightChannel)
{
    m_nLeftLevel = left;
    m_nLeftChannel = leftChannel;
    m_nRightLevel = right;
    m_nRightChannel = rightChannel;
}

LONG SoundObject::GetPriority()
{
    TouchGroup();
    return m_nPriority;
}

LONG SoundObject::GetLoopCount()
{
    return m_pClip ? m_pClip->LoopsLeft(0) : 0;
}

void SoundObject::SetPlayRange(DWORD start, DWORD end)
{
    // The clip takes a length, not an end: 1000 to 5000 passes 4000. An end at or before the start
    // passes 0, as SelectAll does.
    if (m_pClip)
        m_pClip->SetPlayRange(start, end > start ? end - start : 0);
}

void SoundObject::SetPlayRangeMs(DWORD startMs, DWORD endMs)
{
    if (WaveClip* wave = Wave())
        wave->SetPlayRangeMs(startMs, endMs);
}

void SoundObject::SetPosition(DWORD bytes)
{
    if (m_pClip)
        m_pClip->SetPosition(bytes);
}

DWORD SoundObject::GetPosition() const
{
    return m_pClip ? m_pClip->ReadPosition() : 0;
}

DWORD SoundObject::RangeStartOffset() const
{
    // The range and the data start count from the same origin, so the difference is the offset
    // into the samples: a range start of 1044 with data at 44 gives 1000.
    return m_pClip ? m_pClip->RangeStart() - m_pClip->DataStart() : 0;
}

DWORD SoundObject::RangeEndOffset() const
{
    return m_pClip ? m_pClip->RangeEnd() - m_pClip->DataStart() : 0;
}
