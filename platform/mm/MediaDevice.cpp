/*
 * Runs the state of one device: its transport commands, time conversions and queries. Command
 * first settles a play whose end has passed, then checks the parameter block and hands over to the
 * handler for the message. The position is not counted up by ticks: while playing it is worked out
 * from the clock, otherwise it is a stored value, and Halt turns the one into the other. A play's
 * notify window is kept until the play ends or is replaced, while other commands post their notice
 * as soon as they succeed.
 */
#include "platform/mm/MediaDevice.h"

#include <algorithm>

#include "platform/base/Clock.h"
#include "platform/user/Messages.h"
#include "platform/user/Painting.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTree.h"

namespace platform::mci {

namespace {

    // The window may have been destroyed during a long play, hence the check. Posting rather than
    // sending keeps the receiver's handler from running in the middle of a device call.
    void PostNotice(HWND window, UINT notice, MCIDEVICEID id)
    {
        if (window && IsWindow(window))
            PostMessage(window, MM_MCINOTIFY, WPARAM(notice), LPARAM(id));
    }

} // namespace

MediaDevice::MediaDevice(
    MCIDEVICEID id, MediaInfo info, std::unique_ptr<VideoDecoder> video, std::unique_ptr<AudioDecoder> sound)
    : m_id(id)
    , m_info(info)
    , m_video(std::move(video))
    , m_sound(std::move(sound))
{
}

MediaDevice::~MediaDevice()
{
    // The waveform output reads from m_buffers and the timer may still be running, so both are
    // stopped before the members go.
    Halt(Mode::Stopped, MCI_NOTIFY_ABORTED);
}

// Does not report errors itself: a value past the end comes back greater than the length, which
// Play and Seek refuse.
int64_t MediaDevice::ToMs(DWORD value) const
{
    if (m_timeFormat == MCI_FORMAT_FRAMES) {
        // The frame count, the length rounded to the nearest frame, is the end; past it is out of
        // range.
        if (int64_t(value) >= m_info.frameCount)
            return int64_t(value) == m_info.frameCount ? m_info.lengthMs : m_info.lengthMs + 1;
        // The start of the frame, rounded up so that it converts back to the same frame.
        int64_t scale = int64_t(m_info.rateNumerator);
        // At 30 frames a second frame 1 gives (1000 + 29) / 30 = 34 ms, and FromMs(34) is 1 again;
        // 33 ms would convert back to frame 0.
        return (int64_t(value) * 1000 * m_info.rateDenominator + scale - 1) / scale;
    }
    return value;
}

// Rounds down to the frame being shown: at 30 frames a second 66 ms is frame 1 and 67 ms is frame
// 2.
DWORD MediaDevice::FromMs(int64_t ms) const
{
    if (m_timeFormat == MCI_FORMAT_FRAMES)
        return DWORD(ms * m_info.rateNumerator / (int64_t(1000) * m_info.rateDenominator));
    return DWORD(ms);
}

int64_t MediaDevice::PositionMs() const
{
    if (m_mode != Mode::Playing)
        return m_positionMs;
    // The unsigned 32-bit difference stays right when the tick count wraps: a start at 0xFFFFFFF0
    // and a present tick of 0x10 give 32 ms. The result is capped at the play's end, since the
    // clock may run past it before Update is next called.
    int64_t elapsed = int64_t(DWORD(GetTickCount() - m_playStartTick));
    return std::min(m_playFromMs + elapsed, m_playToMs);
}

void MediaDevice::Update()
{
    if (m_mode == Mode::Playing && PositionMs() >= m_playToMs) {
        int64_t end = m_playToMs;
        // The last frame is drawn while the mode is still Playing, because Destination uses the
        // whole client area of a full-screen play only in that mode.
        Show(false);
        Halt(Mode::Stopped, MCI_NOTIFY_SUCCESSFUL);
        m_positionMs = end;
    }
}

void MediaDevice::Halt(Mode mode, UINT notice)
{
    if (m_mode == Mode::Playing) {
        // Must come before the mode changes, as PositionMs follows the clock only while Playing.
        m_positionMs = PositionMs();
        StopSound();
        if (m_timer) {
            StopDeviceTimer(m_timer);
            m_timer = 0;
        }
        if (m_fullScreen && m_window && IsWindow(m_window))
            InvalidateRect(m_window, nullptr, TRUE); // the window's own picture comes back
    }
    m_mode = mode;
    if (m_notifyWindow) {
        PostNotice(m_notifyWindow, notice, m_id);
        // Cleared so that a later Halt, such as the destructor's, does not notify the same play
        // twice.
        m_notifyWindow = nullptr;
    }
}

MCIERROR MediaDevice::Command(UINT message, DWORD_PTR flags, DWORD_PTR parameters)
{
    // If the end passed since the last tick, the play is completed now. Otherwise a stop arriving
    // then would report it as aborted, and a status query would still answer that it is playing.
    Update();
    bool needsParameters = message == MCI_SET || message == MCI_STATUS || message == MCI_GETDEVCAPS
        || message == MCI_WHERE || message == MCI_PUT || message == MCI_WINDOW || message == MCI_SEEK;
    // A null block is let through where nothing reads it, as in a plain stop or a play without
    // flags. The handlers rely on this check and do not test the pointer again.
    if (!parameters && (needsParameters || (flags & (MCI_NOTIFY | MCI_FROM | MCI_TO))))
        return MCIERR_NULL_PARAMETER_BLOCK;
    MCIERROR error = 0;
    switch (message) {
    case MCI_PLAY:
        // Returns directly, past the notice below, because a play is answered when it ends and not
        // when it starts.
        return Play(flags, reinterpret_cast<const MCI_PLAY_PARMS*>(parameters));
    case MCI_SEEK:
        error = Seek(flags, reinterpret_cast<const MCI_SEEK_PARMS*>(parameters));
        break;
    case MCI_STOP:
        Halt(Mode::Stopped, MCI_NOTIFY_ABORTED);
        break;
    case MCI_PAUSE:
        // Pausing a device that is not playing succeeds and changes nothing.
        if (m_mode == Mode::Playing)
            Halt(Mode::Paused, MCI_NOTIFY_ABORTED);
        break;
    case MCI_SET:
        error = Set(flags, reinterpret_cast<const MCI_SET_PARMS*>(parameters));
        break;
    case MCI_STATUS:
        error = Status(flags, reinterpret_cast<MCI_STATUS_PARMS*>(parameters));
        break;
    case MCI_GETDEVCAPS:
        error = Capabilities(flags, reinterpret_cast<MCI_GETDEVCAPS_PARMS*>(parameters));
        break;
    case MCI_WHERE:
        error = Where(flags, reinterpret_cast<MCI_DGV_RECT_PARMS*>(parameters));
        break;
    case MCI_PUT:
        error = Put(flags, reinterpret_cast<const MCI_DGV_RECT_PARMS*>(parameters));
        break;
    case MCI_WINDOW:
        error = SetWindow(flags, reinterpret_cast<const MCI_DGV_WINDOW_PARMSA*>(parameters));
        break;
    case MCI_REALIZE:
        // Colours are true colours on every display the platform has: nothing to realize.
        break;
    case MCI_FREEZE:
        if (!m_video)
            return MCIERR_UNSUPPORTED_FUNCTION;
        m_frozen = true;
        break;
    case MCI_UNFREEZE:
        if (!m_video)
            return MCIERR_UNSUPPORTED_FUNCTION;
        m_frozen = false;
        // Forced, so the picture catches up at once with a clock that may have run on during the
        // freeze.
        Show(true);
        break;
    default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
    if (!error && (flags & MCI_NOTIFY))
        PostNotice(reinterpret_cast<HWND>(reinterpret_cast<const MCI_GENERIC_PARMS*>(parameters)->dwCallback),
            MCI_NOTIFY_SUCCESSFUL, m_id);
    return error;
}

MCIERROR MediaDevice::Play(DWORD_PTR flags, const MCI_PLAY_PARMS* parameters)
{
    // Without MCI_FROM the play goes on from the current position, which is how a paused device
    // resumes.
    int64_t from = (flags & MCI_FROM) ? ToMs(parameters->dwFrom) : PositionMs();
    int64_t to = (flags & MCI_TO) ? ToMs(parameters->dwTo) : m_info.lengthMs;
    // The refusals come before any state changes, so a bad request leaves a running play as it
    // was.
    if (from > m_info.lengthMs || to > m_info.lengthMs || to < from)
        return MCIERR_OUTOFRANGE;
    bool fullScreen = flags & MCI_MCIAVI_PLAY_FULLSCREEN;
    if ((flags & MCI_MCIAVI_PLAY_FULLSCREEN) && (flags & MCI_MCIAVI_PLAY_WINDOW))
        return MCIERR_FLAGS_NOT_COMPATIBLE;
    if (m_notifyWindow) {
        PostNotice(m_notifyWindow, MCI_NOTIFY_SUPERSEDED, m_id);
        m_notifyWindow = nullptr;
    }
    // Releases the old timer and waveform output; StartSound does nothing while an output is still
    // open. The full-screen flag is replaced after this, since Halt reads the old one to decide
    // whether to repaint the window.
    if (m_mode == Mode::Playing)
        Halt(Mode::Stopped, MCI_NOTIFY_SUPERSEDED);
    m_fullScreen = fullScreen;
    if (fullScreen && m_window)
        ShowWindow(m_window, SW_SHOW);
    // The mode, range and start tick have to be set before StartSound, which seeks to
    // m_playFromMs, and Show, which asks for the position.
    m_mode = Mode::Playing;
    m_playFromMs = from;
    m_playToMs = to;
    m_playStartTick = GetTickCount();
    if (flags & MCI_NOTIFY)
        m_notifyWindow = reinterpret_cast<HWND>(parameters->dwCallback);
    StartSound();
    Show(true);
    m_timer = StartDeviceTimer(m_id);
    // A play with nothing to cover, such as one from the end of the media, finishes here without
    // waiting for a tick.
    Update();
    return 0;
}

MCIERROR MediaDevice::Seek(DWORD_PTR flags, const MCI_SEEK_PARMS* parameters)
{
    // Exactly one target is accepted: none is a missing parameter, and two together are
    // incompatible.
    DWORD_PTR target = flags & (MCI_TO | MCI_SEEK_TO_START | MCI_SEEK_TO_END);
    if (target != MCI_TO && target != MCI_SEEK_TO_START && target != MCI_SEEK_TO_END)
        return target ? MCIERR_FLAGS_NOT_COMPATIBLE : MCIERR_MISSING_PARAMETER;
    int64_t to = target == MCI_TO     ? ToMs(parameters->dwTo)
        : target == MCI_SEEK_TO_START ? 0
                                      : m_info.lengthMs;
    if (to > m_info.lengthMs)
        return MCIERR_OUTOFRANGE;
    Halt(Mode::Stopped, MCI_NOTIFY_ABORTED);
    // Set after Halt, which overwrites the position when it ends a play.
    m_positionMs = to;
    Show(false);
    return 0;
}

MCIERROR MediaDevice::Set(DWORD_PTR flags, const MCI_SET_PARMS* parameters)
{
    if (!(flags & MCI_SET_TIME_FORMAT))
        return MCIERR_MISSING_PARAMETER;
    DWORD format = parameters->dwTimeFormat;
    // Frames need video, because the conversions depend on the frame rate.
    if (format != MCI_FORMAT_MILLISECONDS && (format != MCI_FORMAT_FRAMES || !m_info.hasVideo))
        return MCIERR_BAD_TIME_FORMAT;
    m_timeFormat = format;
    return 0;
}

MCIERROR MediaDevice::Status(DWORD_PTR flags, MCI_STATUS_PARMS* parameters)
{
    if (!(flags & MCI_STATUS_ITEM))
        return MCIERR_MISSING_PARAMETER;
    DWORD_PTR& answer = parameters->dwReturn;
    switch (parameters->dwItem) {
    case MCI_STATUS_LENGTH:
        // The frame count is used instead of FromMs, which rounds down: 1990 ms at 30 frames a
        // second is 59.7 frames, counted as 60 but converted to 59.
        answer = m_timeFormat == MCI_FORMAT_FRAMES ? DWORD(m_info.frameCount) : DWORD(m_info.lengthMs);
        return 0;
    case MCI_STATUS_POSITION:
        answer = FromMs(PositionMs());
        return 0;
    case MCI_STATUS_MODE:
        answer = m_mode == Mode::Playing ? MCI_MODE_PLAY
            : m_mode == Mode::Paused     ? MCI_MODE_PAUSE
                                         : MCI_MODE_STOP;
        return 0;
    case MCI_STATUS_TIME_FORMAT:
        answer = m_timeFormat;
        return 0;
    case MCI_STATUS_NUMBER_OF_TRACKS:
    case MCI_STATUS_CURRENT_TRACK:
        answer = 1;
        return 0;
    case MCI_STATUS_MEDIA_PRESENT:
    case MCI_STATUS_READY:
        answer = TRUE;
        return 0;
    case MCI_ANIM_STATUS_SPEED:
        // The speed is in frames per thousand seconds: a rate of 30000/1001 gives 29970. The
        // product is taken in 64 bits so that it cannot overflow.
        answer = m_info.hasVideo ? DWORD(int64_t(m_info.rateNumerator) * 1000 / m_info.rateDenominator) : 0;
        return 0;
    default:
        return MCIERR_UNSUPPORTED_FUNCTION;
    }
}

MCIERROR MediaDevice::Capabilities(DWORD_PTR flags, MCI_GETDEVCAPS_PARMS* parameters)
{
    if (!(flags & MCI_GETDEVCAPS_ITEM))
        return MCIERR_MISSING_PARAMETER;
    DWORD& answer = parameters->dwReturn;
    switch (parameters->dwItem) {
    case MCI_GETDEVCAPS_CAN_RECORD:
    case MCI_GETDEVCAPS_CAN_EJECT:
    case MCI_GETDEVCAPS_CAN_SAVE:
    case MCI_GETDEVCAPS_COMPOUND_DEVICE:
        answer = FALSE;
        return 0;
    case MCI_GETDEVCAPS_CAN_PLAY:
    case MCI_GETDEVCAPS_USES_FILES:
        answer = TRUE;
        return 0;
    case MCI_GETDEVCAPS_HAS_AUDIO:
        answer = m_info.hasSound;
        return 0;
    case MCI_GETDEVCAPS_HAS_VIDEO:
    case MCI_DGV_GETDEVCAPS_CAN_STRETCH:
    case MCI_DGV_GETDEVCAPS_CAN_FREEZE:
        answer = m_info.hasVideo;
        return 0;
    case MCI_GETDEVCAPS_DEVICE_TYPE:
        answer = MCI_DEVTYPE_DIGITAL_VIDEO;
        return 0;
    default:
        return MCIERR_UNSUPPORTED_FUNCTION;
    }
}

MCIERROR MediaDevice::Where(DWORD_PTR flags, MCI_DGV_RECT_PARMS* parameters)
{
    DWORD_PTR which = flags & (MCI_DGV_WHERE_SOURCE | MCI_DGV_WHERE_DESTINATION);
    if (which == MCI_DGV_WHERE_SOURCE) {
        parameters->rc = RECT { 0, 0, m_info.width, m_info.height };
        return 0;
    }
    if (which == MCI_DGV_WHERE_DESTINATION) {
        RECT destination = Destination();
        // The rectangle is handed back with width and height in right and bottom: edges 10 and 330
        // are reported as 10 and 320.
        parameters->rc = RECT { destination.left, destination.top, destination.right - destination.left,
            destination.bottom - destination.top };
        return 0;
    }
    return which ? MCIERR_FLAGS_NOT_COMPATIBLE : MCIERR_MISSING_PARAMETER;
}

MCIERROR MediaDevice::Put(DWORD_PTR flags, const MCI_DGV_RECT_PARMS* parameters)
{
    if (!(flags & MCI_DGV_PUT_DESTINATION))
        return (flags & MCI_DGV_PUT_SOURCE) ? MCIERR_UNSUPPORTED_FUNCTION : MCIERR_MISSING_PARAMETER;
    const RECT& rc = parameters->rc;
    // Here right and bottom are a width and a height, so they are tested as sizes and not against
    // left and top.
    if (rc.right <= 0 || rc.bottom <= 0 || rc.right > 32767 || rc.bottom > 32767)
        return MCIERR_OUTOFRANGE;
    m_destination = rc;
    m_destinationPut = true;
    // The erase clears what the old destination covered; the paint that follows reaches Repaint,
    // which scales the frame anew if the size has changed.
    if (m_window && IsWindow(m_window))
        InvalidateRect(m_window, nullptr, TRUE);
    return 0;
}

} // namespace platform::mci
