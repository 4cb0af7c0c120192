/*
 * Drives one MCI device by command messages and keeps the inherited play state beside it.
 * OpenDevice obtains the device id, and later requests other than closing go through Send, which
 * fails while the id is 0. The play calls record the new state before sending and skip the command
 * when the current state makes it needless. IsFinished asks the device whether it has stopped by
 * itself, which lets the inherited OnPlayEnd stop or repeat. The time format is state held by the
 * device, so Seek and GetPosition set milliseconds each time.
 */
#include "media/MciPlayer.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(MciPlayer, MciMedia)

MciPlayer::~MciPlayer()
{
    // Virtual calls no longer reach a derived override during destruction; the qualified name says
    // openly that this class's Close runs.
    MciPlayer::Close();
}

void MciPlayer::SetName(const CString& name)
{
    m_name = name;
}

BOOL MciPlayer::Send(UINT message, DWORD_PTR flags, void* parameters)
{
    return m_deviceId && mciSendCommandA(m_deviceId, message, flags, DWORD_PTR(parameters)) == 0;
}

BOOL MciPlayer::SetTimeFormat(DWORD format)
{
    MCI_SET_PARMS set {};
    set.dwTimeFormat = format;
    return Send(MCI_SET, MCI_SET_TIME_FORMAT, &set);
}

BOOL MciPlayer::QueryStatus(DWORD item, DWORD_PTR& answer)
{
    MCI_STATUS_PARMS status {};
    status.dwItem = item;
    if (!Send(MCI_STATUS, MCI_STATUS_ITEM, &status))
        return FALSE;
    answer = status.dwReturn;
    return TRUE;
}

BOOL MciPlayer::Close()
{
    MciMedia::Close();
    if (m_deviceId)
        mciSendCommandA(m_deviceId, MCI_CLOSE, 0, 0);
    // The id is cleared whatever the device answered, so a second Close sends nothing.
    m_deviceId = 0;
    return TRUE;
}

BOOL MciPlayer::QueryStretch()
{
    return GetCanStretch();
}

BOOL MciPlayer::SetRect(const RECT& rect)
{
    if (!GetCanStretch() && m_deviceId) {
        MCI_DGV_RECT_PARMS where {};
        if (!Send(MCI_WHERE, MCI_DGV_WHERE_SOURCE, &where))
            return FALSE;
    }
    MciMedia::SetRect(rect);
    if (!m_deviceId)
        return TRUE;
    MCI_DGV_RECT_PARMS put {};
    // Coordinates are narrowed to 16 bits and arrive unchanged only within -32768 to 32767.
    put.rc = RECT { short(rect.left), short(rect.top), short(rect.right), short(rect.bottom) };
    return Send(MCI_PUT, MCI_DGV_PUT_DESTINATION, &put);
}

BOOL MciPlayer::Seek(LONG position)
{
    // The clamp is the device's length in milliseconds: a window player's own length is in frames.
    DWORD_PTR length = 0;
    // The format goes first because the device reports its length in the format currently set.
    if (!m_deviceId || !SetTimeFormat(MCI_FORMAT_MILLISECONDS) || !QueryStatus(MCI_STATUS_LENGTH, length))
        return FALSE;
    MCI_SEEK_PARMS seek {};
    // In a file of 5000 ms, -20 becomes 0 and 9000 becomes 5000.
    seek.dwTo = DWORD(std::clamp<LONG>(position, 0, LONG(length)));
    return Send(MCI_SEEK, MCI_TO, &seek);
}

LONG MciPlayer::GetPosition()
{
    DWORD_PTR position = 0;
    if (!m_deviceId || !SetTimeFormat(MCI_FORMAT_MILLISECONDS) || !QueryStatus(MCI_STATUS_POSITION, position))
        return 0;
    return LONG(position);
}

void MciPlayer::SetSpeed(double)
{
    // At 1.0 the inherited GetLength and GetFramePeriod return the stored values unscaled.
    m_speed = 1.0;
}

BOOL MciPlayer::Play()
{
    if (IsPlaying())
        return TRUE;
    m_playState = MciPlaying;
    MCI_PLAY_PARMS play {};
    return Send(MCI_PLAY, 0, &play);
}

BOOL MciPlayer::Pause()
{
    if (IsPaused())
        return TRUE;
    m_playState = MciPaused;
    return Send(MCI_PAUSE, MCI_WAIT);
}

BOOL MciPlayer::Stop()
{
    if (IsStopped())
        return TRUE;
    m_playState = MciStopped;
    BOOL stopped = Send(MCI_STOP, MCI_WAIT);
    // Full screen is left even when the stop command failed; the answer returned is still that of
    // the command.
    if (IsFullScreen())
        SetFullScreen(FALSE);
    return stopped;
}

BOOL MciPlayer::Freeze()
{
    if (!IsPlaying())
        return TRUE;
    m_playState = MciFrozen;
    return Send(MCI_FREEZE, MCI_WAIT);
}

BOOL MciPlayer::Unfreeze()
{
    if (!IsFrozen())
        return TRUE;
    m_playState = MciPlaying;
    return Send(MCI_UNFREEZE, MCI_WAIT);
}

BOOL MciPlayer::ResetRepeats()
{
    MciMedia::ResetRepeats();
    return Seek(0);
}

BOOL MciPlayer::IsFinished()
{
    if (IsStopped())
        return TRUE;
    // A frozen picture still counts as being played, whatever mode the device would report.
    if (IsFrozen())
        return FALSE;
    if (!m_deviceId)
        return TRUE;
    // A device that has played to the end has stopped on its own.
    DWORD_PTR mode = 0;
    // A failed query reads as not finished, so OnPlayEnd neither stops nor repeats because of it.
    return QueryStatus(MCI_STATUS_MODE, mode) && (mode == MCI_MODE_STOP || mode == MCI_MODE_NOT_READY);
}

BOOL MciPlayer::OpenDevice(const CString& name)
{
    MCI_OPEN_PARMSA open {};
    open.lpstrElementName = name;
    // The new device is opened before the old one is closed, so a failed open leaves the current
    // one usable.
    MCIERROR error = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, DWORD_PTR(&open));
    if (error) {
        // Once more with the file name and extension alone, in the current directory.
        CString bare = name;
        // ReverseFind gives -1 for a missing separator, so a bare name is kept whole;
        // C:\clips\a.avi cuts at 8 and leaves a.avi.
        int cut = std::max({ bare.ReverseFind('\\'), bare.ReverseFind('/'), bare.ReverseFind(':') });
        bare = bare.Mid(cut + 1);
        open = MCI_OPEN_PARMSA {};
        open.lpstrElementName = bare;
        error = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, DWORD_PTR(&open));
    }
    if (error)
        return FALSE;
    // Should an overriding Close refuse, the device just opened is closed here, as its id is
    // stored nowhere else.
    if (m_deviceId && !Close()) {
        mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, 0);
        return FALSE;
    }
    m_deviceId = MCIDEVICEID(WORD(open.wDeviceID));
    SetName(name);
    SetCanStretch(FALSE);
    return TRUE;
}

BOOL MciPlayer::ReadLengthAndPeriod()
{
    DWORD_PTR length = 0, speed = 0;
    if (!QueryStatus(MCI_STATUS_LENGTH, length) || !QueryStatus(MCI_ANIM_STATUS_SPEED, speed))
        return FALSE;
    // The speed is read as thousandths of a frame per second: 25000 gives 25 and a period of 40,
    // 29970 gives 29 and 34. Below 1000 the quotient is 0, which the check below keeps out of the
    // division.
    DWORD framesPerSecond = DWORD(speed) / 1000;
    SetLength(LONG(length));
    SetFramePeriod(framesPerSecond ? LONG(1000 / framesPerSecond) : 0);
    return TRUE;
}

BOOL MciPlayer::Open(const CString& name, HWND)
{
    if (!OpenDevice(name))
        return FALSE;
    MCI_DGV_RECT_PARMS where {};
    // The base version only stores the rectangle; this class's own would send it back to the
    // device.
    if (!Send(MCI_WHERE, MCI_DGV_WHERE_SOURCE, &where) || !MciMedia::SetRect(where.rc))
        return FALSE;
    return SetTimeFormat(MCI_FORMAT_MILLISECONDS) && ReadLengthAndPeriod();
}

BOOL MciPlayer::RealizePalette()
{
    return Send(MCI_REALIZE, MCI_WAIT);
}

void MciPlayer::SetDisplayRect(const RECT& rect)
{
    if (IsPlaying() || IsPaused())
        return;
    m_displayRect = rect;
}

BOOL MciPlayer::ReadSourceRect(RECT& rect)
{
    BOOL ok = OpenDevice(m_name);
    MCI_DGV_RECT_PARMS where {};
    DWORD_PTR ignored = 0, length = 0;
    if (ok)
        ok = Send(MCI_WHERE, MCI_DGV_WHERE_SOURCE, &where);
    if (ok)
        m_displayRect = where.rc;
    // Frames must be set before the length is read. The time format query counts only for its
    // success.
    ok = ok && SetTimeFormat(MCI_FORMAT_FRAMES) && QueryStatus(MCI_STATUS_TIME_FORMAT, ignored)
        && QueryStatus(MCI_STATUS_LENGTH, length);
    if (ok)
        SetLength(LONG(length));
    // Closing is unconditional, so a device that was open before the call is gone afterwards, even
    // if the new open failed.
    Close();
    // If the source rectangle could not be read, the caller gets the display rectangle held
    // before.
    rect = m_displayRect;
    return ok;
}
