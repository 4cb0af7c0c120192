/*
 * Keeps the play state, rectangle and timing of a media object without touching a device, so its
 * operations succeed by recording state alone. The play calls set one state variable that the
 * state queries compare, and the speed is applied to length and frame period only when they are
 * read. OnPlayEnd works through virtual calls, so a derived class supplies the real stopping,
 * seeking and playing. A new repeat count takes effect only once ResetRepeats has copied it to the
 * remaining count.
 */
#include "media/MciMedia.h"

IMPLEMENT_DYNAMIC(MciMedia, ChangeNotifier)

MciMedia::~MciMedia() = default;

void MciMedia::SetName(const CString&) { }

BOOL MciMedia::Close()
{
    return TRUE;
}

BOOL MciMedia::QueryStretch()
{
    return FALSE;
}

BOOL MciMedia::GetCanStretch()
{
    return m_canStretch;
}

BOOL MciMedia::IsFullScreen()
{
    return m_fullScreen;
}

void MciMedia::SetFullScreen(BOOL fullScreen)
{
    m_fullScreen = fullScreen;
}

void MciMedia::GetRect(RECT& rect)
{
    rect = m_rect;
}

BOOL MciMedia::SetRect(const RECT& rect)
{
    m_rect = rect;
    return TRUE;
}

void MciMedia::SetLength(LONG length)
{
    m_length = length;
}

LONG MciMedia::GetLength()
{
    // The stored length stays unscaled, so speed changes do not add up: 1000 reads as 666 at speed
    // 1.5 and as 1000 again at 1.0.
    return m_speed > 0 ? LONG(m_length / m_speed) : m_length;
}

void MciMedia::SetFramePeriod(LONG period)
{
    m_framePeriod = period;
}

LONG MciMedia::GetFramePeriod()
{
    return m_speed > 0 ? LONG(m_framePeriod / m_speed) : 0;
}

BOOL MciMedia::Seek(LONG)
{
    return TRUE;
}

LONG MciMedia::GetPosition()
{
    return 0;
}

void MciMedia::SetSpeed(double speed)
{
    m_speed = speed == 0.0 ? 1.0 : speed;
}

double MciMedia::GetSpeed()
{
    return m_speed;
}

BOOL MciMedia::Play()
{
    m_playState = MciPlaying;
    return TRUE;
}

BOOL MciMedia::Pause()
{
    m_playState = MciPaused;
    return TRUE;
}

BOOL MciMedia::Stop()
{
    m_playState = MciStopped;
    return TRUE;
}

BOOL MciMedia::Freeze()
{
    m_playState = MciFrozen;
    return TRUE;
}

BOOL MciMedia::Unfreeze()
{
    m_playState = MciPlaying;
    return TRUE;
}

BOOL MciMedia::IsPlaying()
{
    return m_playState == MciPlaying;
}

BOOL MciMedia::IsPaused()
{
    return m_playState == MciPaused;
}

BOOL MciMedia::IsFrozen()
{
    return m_playState == MciFrozen;
}

BOOL MciMedia::IsStopped()
{
    return m_playState == MciStopped;
}

BOOL MciMedia::ResetRepeats()
{
    m_remainingRepeats = m_repeatCount;
    return TRUE;
}

BOOL MciMedia::OnPlayEnd()
{
    // Paused, frozen or stopped media is left alone, so a late end uses up no repeat.
    if (!IsPlaying())
        return TRUE;
    BOOL result = TRUE;
    if (IsFinished()) {
        BOOL stopped = Stop();
        result = stopped;
        // With 2 repeats remaining, two ends restart the media and the third only stops it.
        if (m_remainingRepeats != -1 && m_remainingRepeats != 0) {
            --m_remainingRepeats;
            result = stopped && Seek(0) && Play();
        }
    }
    return result;
}

void MciMedia::SetRepeatCount(short count)
{
    m_repeatCount = count;
}

BOOL MciMedia::IsFinished()
{
    // This is the plain opposite of IsPlaying, so OnPlayEnd gets as far as stopping only where an
    // override detects the end itself.
    return !IsPlaying();
}

void MciMedia::SetCanStretch(BOOL canStretch)
{
    m_canStretch = canStretch;
}
