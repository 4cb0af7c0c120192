/*
 * Takes a sound through its stopped, playing and paused states and supplies its samples. Play
 * activates the sound in its group, adds a cursor to the clip and counts the sound in with the
 * mixer; Pause and Stop undo those steps, Pause after moving the read position to the cursor.
 * ReadConverted is the data side: it reads on from the clip's position and converts when the
 * format or routing asked for differs from the clip's.
 */
#include "media/WaveSound.h"

#include <vector>

#include "media/SoundGroup.h"
#include "media/SoundMixer.h"
#include "media/SoundRegistry.h"
#include "media/WaveClip.h"
#include "platform/win32.h"

IMPLEMENT_SERIAL(WaveSound, SoundObject, 1)

WaveSound::WaveSound() = default;

WaveSound::WaveSound(const WaveSound& source, LONG tag)
{
    Assign(source, tag);
    m_nQueueCursor = source.m_nQueueCursor;
    auto clip = std::make_unique<WaveClip>();
    // A source without a wave clip still leaves the copy with a clip of its own.
    if (const WaveClip* from = source.Wave())
        *clip = *from;
    SetClip(std::move(clip));
    Open();
    // A mono clip has no second channel, so the right side reads channel 1 too, which
    // ReadConverted counts as the identity routing.
    if (ClipFormat().channels == 1)
        m_nRightChannel = 1;
}

WaveSound::~WaveSound()
{
    Close();
}

WaveSound* WaveSound::Clone() const
{
    return new WaveSound(*this, 0);
}

PcmFormat WaveSound::ClipFormat() const
{
    if (const WaveClip* wave = Wave())
        return wave->Format();
    return PcmFormat {};
}

LONG WaveSound::Play(DWORD startMs)
{
    if (m_nState != SoundPaused && m_nState != SoundStopped)
        return 0;
    WaveClip* wave = Wave();
    if (!wave)
        return ClipCannotOpen;
    // A clip whose header was never read reads it now (clips opened on demand have no handle).
    if (!wave->HasFile() && !wave->HasHeader() && wave->ReadHeader(1) != 0)
        return wave->LastError();
    // Start runs before the state, group and cursor change, so its error leaves m_nState as it
    // was.
    if (SoundMixer::PlayingCount() == 0) {
        if (LONG error = SoundMixer::Start(m_nGroupKey))
            return error;
    }
    TouchGroup();
    if (SoundGroup* group = Group())
        group->Activate(this);
    // A paused sound ignores startMs and goes on from where Pause put the read position. For a
    // stopped one, 500 ms at 8 bytes per millisecond starts at byte 4000.
    if (m_nState != SoundPaused)
        wave->SetPosition(DWORD(startMs * wave->Format().bytesPerMillisecond));
    m_nState = SoundPlaying;
    m_nQueueCursor = wave->AddCursor(0);
    // Taken before AddPlaying raises the count; afterwards it could no longer tell the first sound
    // from a later one.
    const bool first = SoundMixer::PlayingCount() == 0;
    SoundMixer::AddPlaying();
    if (first)
        SoundMixer::Refill();
    else
        SoundMixer::MixNew(this);
    wave->EnableCursor(m_nQueueCursor, 1);
    return 0;
}

void WaveSound::SeekToQueueCursor()
{
    if (m_pClip && m_nQueueCursor)
        m_pClip->SelectCursor(m_nQueueCursor);
}

LONG WaveSound::Pause()
{
    if (m_nState == SoundRecording)
        return PauseRecording();
    if (m_nState != SoundPlaying)
        return 0;
    // Has to come before DeleteCursors, since it needs the cursor to find the position.
    SeekToQueueCursor();
    m_pClip->DeleteCursors();
    m_nQueueCursor = 0;
    if (SoundGroup* group = Group())
        group->Deactivate(this);
    m_nState = SoundPaused;
    SoundMixer::RemovePlaying();
    return 0;
}

LONG WaveSound::Stop()
{
    if (m_nState == SoundRecording)
        return StopRecording();
    // Pausing playback has already left the group, dropped the cursors and lowered the playing
    // count; doing so again would count the sound out twice.
    if (m_nState == SoundPaused) {
        m_nState = SoundStopped;
        return 0;
    }
    if (m_nState != SoundPlaying)
        return 0;
    if (SoundGroup* group = Group())
        group->Deactivate(this);
    m_pClip->DeleteCursors();
    m_nQueueCursor = 0;
    m_pClip->Rewind();
    m_nState = SoundStopped;
    SoundMixer::RemovePlaying();
    return 0;
}

DWORD WaveSound::ReadConverted(
    BYTE* output, DWORD& length, const PcmFormat* format, const LevelPair* left, const LevelPair* right)
{
    WaveClip* wave = Wave();
    if (!wave) {
        length = 0;
        return 0;
    }
    const LevelPair identity {};
    const LevelPair leftPair = left ? *left : identity;
    const LevelPair rightPair = right ? *right : identity;
    const PcmFormat& source = wave->Format();
    const PcmFormat& out = format ? *format : source;
    const bool sameFormat = out.bitsPerSample == source.bitsPerSample && out.channels == source.channels
        && out.rate == source.rate;
    // With a null right pair a stereo clip fails this test, because the default pair names channel
    // 1, and is converted.
    const bool identityPairs = leftPair.level == 100 && leftPair.channel == 1 && rightPair.level == 100
        && rightPair.channel == (source.channels == 2 ? 2 : 1);
    if (sameFormat && identityPairs) {
        LONG read = length ? wave->ReadData(output, length) : 0;
        length = DWORD(std::max<LONG>(read, 0));
        return length;
    }
    DWORD sourceBytes = SourceBytesFor(length, source, out);
    if (sourceBytes == 0) {
        length = 0;
        return 0;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, sourceBytes);
    if (!block) {
        length = 0;
        return 0;
    }
    auto* samples = static_cast<BYTE*>(GlobalLock(block));
    // A negative answer counts as no bytes; cast to DWORD unchecked it would become a huge length.
    DWORD read = DWORD(std::max<LONG>(wave->ReadData(samples, sourceBytes), 0));
    length = ConvertSamples(samples, read, source, output, out, leftPair, rightPair);
    GlobalUnlock(block);
    GlobalFree(block);
    return read;
}
