/*
 * Opens a media device and directs its picture to a window: the playback window itself when full
 * screen, otherwise a hidden child created here. Open must succeed before Play, which brings the
 * child into place and starts the device without waiting for the media to end. Close, also reached
 * from the destructor, takes the child down before the base class closes the device.
 */
#include "media/MciWindowPlayer.h"

IMPLEMENT_DYNAMIC(MciWindowPlayer, MciPlayer)

namespace {

// The child window waits this far to the right of its place, off screen, until the media plays.
constexpr int OffScreenShift = 100000;
constexpr DWORD WindowFlags = MCI_NOTIFY | MCI_DGV_WINDOW_HWND | MCI_DGV_WINDOW_STATE;

} // namespace

MciWindowPlayer::~MciWindowPlayer()
{
    MciWindowPlayer::Close();
}

BOOL MciWindowPlayer::Close()
{
    if (m_child) {
        m_child->DestroyWindow();
        m_child.reset();
    }
    return MciPlayer::Close();
}

BOOL MciWindowPlayer::Open(const CString& name, HWND window)
{
    if (!window || !IsWindow(window))
        return FALSE;
    if (!OpenDevice(name) || !SetRect(m_displayRect))
        return FALSE;
    MCI_DGV_WINDOW_PARMSA show {};
    show.nCmdShow = SW_SHOWNORMAL;
    if (IsFullScreen()) {
        show.hWnd = window;
        if (!Send(MCI_WINDOW, WindowFlags, &show))
            return FALSE;
    } else {
        // A child left from an earlier Open goes first; the CWnd destructor destroys its window.
        m_child.reset();
        auto child = std::make_unique<CWnd>();
        RECT place = m_displayRect;
        // A display rectangle starting at x = 10 puts the child at x = 100010, with its size
        // unchanged.
        OffsetRect(&place, OffScreenShift, 0);
        if (!child->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, place, CWnd::FromHandle(window), 0))
            return FALSE;
        m_child = std::move(child);
        m_child->ShowWindow(SW_HIDE);
        show.hWnd = m_child->GetSafeHwnd();
        if (!Send(MCI_WINDOW, WindowFlags, &show))
            return FALSE;
    }
    DWORD_PTR ignored = 0;
    // Frames must be set last, because that format is in force when ReadLengthAndPeriod runs. The
    // status value is thrown away; the query just has to succeed.
    return Send(MCI_REALIZE, MCI_WAIT) && SetTimeFormat(MCI_FORMAT_MILLISECONDS)
        && SetTimeFormat(MCI_FORMAT_FRAMES) && QueryStatus(MCI_STATUS_TIME_FORMAT, ignored)
        && ReadLengthAndPeriod();
}

BOOL MciWindowPlayer::Play()
{
    if (IsPlaying() || !m_deviceId)
        return IsPlaying();
    if (!IsFullScreen() && m_child) {
        m_child->ShowWindow(SW_SHOW);
        ::SetWindowPos(m_child->GetSafeHwnd(), HWND_TOP, m_displayRect.left, m_displayRect.top,
            m_displayRect.right - m_displayRect.left, m_displayRect.bottom - m_displayRect.top, 0);
    }
    if (!Send(MCI_REALIZE, MCI_WAIT))
        return FALSE;
    m_playState = MciPlaying;
    MCI_PLAY_PARMS play {};
    DWORD where = IsFullScreen() ? MCI_MCIAVI_PLAY_FULLSCREEN : MCI_MCIAVI_PLAY_WINDOW;
    return Send(MCI_PLAY, where, &play) && Send(MCI_REALIZE, MCI_WAIT);
}

BOOL MciWindowPlayer::QueryCanStretch()
{
    MCI_GETDEVCAPS_PARMS caps {};
    caps.dwItem = MCI_ANIM_GETDEVCAPS_CAN_STRETCH;
    if (!Send(MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM, &caps)) {
        // The structure is reset so that nothing left by the failed query reaches the second one.
        caps = MCI_GETDEVCAPS_PARMS {};
        caps.dwItem = MCI_DGV_GETDEVCAPS_CAN_STRETCH;
        if (!Send(MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM, &caps))
            return FALSE;
    }
    SetCanStretch(caps.dwReturn == 1);
    return TRUE;
}
