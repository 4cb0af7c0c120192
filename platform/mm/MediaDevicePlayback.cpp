// The media device's picture and sound while it plays.
#include <algorithm>
#include <cstring>

#include "platform/base/Clock.h"
#include "platform/mm/MediaDevice.h"
#include "platform/raster/DibDevice.h"
#include "platform/raster/GdiConstants.h"
#include "platform/user/Painting.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTree.h"

namespace platform::mci {

namespace {

    // Sound queued ahead of the clock: four buffers of 100 ms.
    constexpr DWORD SoundBufferMs = 100;

} // namespace

MCIERROR MediaDevice::SetWindow(DWORD_PTR flags, const MCI_DGV_WINDOW_PARMSA* parameters)
{
    if (flags & MCI_DGV_WINDOW_HWND) {
        HWND window = parameters->hWnd;
        // Checked before the detach, so a bad handle leaves the current window in place.
        if (window != MCI_DGV_WINDOW_DEFAULT && !IsWindow(window))
            return MCIERR_NO_WINDOW;
        // Also done when the same window is named again, which keeps the id from being listed
        // twice for it.
        if (m_window)
            DetachDeviceWindow(m_window, m_id);
        m_window = window;
        // A new window is painted over its whole client area until a destination is put.
        m_destinationPut = false;
        // Marks the cached picture as stale, so Repaint draws nothing until Show has made a new
        // one.
        m_pixelsFrame = -1;
        if (m_window)
            AttachDeviceWindow(m_window, m_id);
    }
    if ((flags & MCI_DGV_WINDOW_STATE) && m_window)
        ShowWindow(m_window, int(parameters->nCmdShow));
    Show(true);
    return 0;
}

// There is no detach here, as the window hook has already dropped its entry. A running play keeps
// its clock and sound.
void MediaDevice::WindowGone()
{
    m_window = nullptr;
    m_pixelsFrame = -1;
}

// A full-screen play comes first, then a put destination, then the client area; without a window
// the media's own size stands in. The put rectangle holds sizes, so left 10 and width 320 become
// the edges 10 and 330.
RECT MediaDevice::Destination() const
{
    RECT client { 0, 0, m_info.width, m_info.height };
    if (m_window && IsWindow(m_window))
        GetClientRect(m_window, &client);
    if (m_fullScreen && m_mode == Mode::Playing)
        return client;
    if (m_destinationPut)
        return RECT { m_destination.left, m_destination.top, m_destination.left + m_destination.right,
            m_destination.top + m_destination.bottom };
    return client;
}

// With force the picture is drawn even when frozen or unchanged.
void MediaDevice::Show(bool force)
{
    if (!m_video || !m_window || !IsWindow(m_window) || (m_frozen && !force))
        return;
    // At the very end the division gives one past the last frame: 2000 ms at 30 frames a second is
    // 60, while a count of 60 ends at frame 59. Hence the cap.
    int64_t frame
        = std::min<int64_t>(PositionMs() * m_info.rateNumerator / (int64_t(1000) * m_info.rateDenominator),
            m_info.frameCount - 1);
    RECT destination = Destination();
    int width = destination.right - destination.left, height = destination.bottom - destination.top;
    if (width <= 0 || height <= 0 || !m_video->DecodeFrame(frame))
        return;
    // At 30 frames a second about three ticks fall within one frame, so repeats stop here before
    // the cost of scaling and drawing.
    if (m_video->HeldFrame() == m_pixelsFrame && width == m_pixelsWidth && height == m_pixelsHeight && !force)
        return;
    m_pixels.resize(size_t(width) * height);
    if (!m_video->Scale(width, height, m_pixels.data()))
        return;
    m_pixelsFrame = m_video->HeldFrame();
    m_pixelsWidth = width;
    m_pixelsHeight = height;
    HDC dc = GetDC(m_window);
    if (dc) {
        Draw(dc, destination);
        ReleaseDC(m_window, dc);
    }
}

void MediaDevice::Draw(HDC dc, const RECT& destination)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = m_pixelsWidth;
    // A negative height makes the bitmap top-down, with the first row of m_pixels at the top.
    info.bmiHeader.biHeight = -m_pixelsHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, destination.left, destination.top, DWORD(m_pixelsWidth), DWORD(m_pixelsHeight), 0,
        0, 0, UINT(m_pixelsHeight), m_pixels.data(), &info, DIB_RGB_COLORS);
}

// Draws the cached pixels again without decoding, which also keeps a frozen picture on screen. If
// the destination's size has changed they no longer fit, and Show makes new ones at the current
// position.
void MediaDevice::Repaint()
{
    if (m_pixelsFrame < 0 || !m_window)
        return;
    RECT destination = Destination();
    if (destination.right - destination.left != m_pixelsWidth
        || destination.bottom - destination.top != m_pixelsHeight) {
        Show(true);
        return;
    }
    HDC dc = GetDC(m_window);
    if (dc) {
        Draw(dc, destination);
        ReleaseDC(m_window, dc);
    }
}

void MediaDevice::Tick()
{
    Update();
    // Update may just have ended the play, which already drew the last frame and closed the sound.
    if (m_mode != Mode::Playing)
        return;
    Show(false);
    FeedSound();
}

void MediaDevice::StartSound()
{
    if (!m_sound || m_wave)
        return;
    const AudioFormat& format = m_sound->Format();
    WAVEFORMATEX wave {};
    wave.wFormatTag = WAVE_FORMAT_PCM;
    wave.nChannels = format.channels;
    wave.nSamplesPerSec = format.samplesPerSecond;
    wave.wBitsPerSample = format.bitsPerSample;
    wave.nBlockAlign = WORD(format.channels * format.bitsPerSample / 8);
    wave.nAvgBytesPerSec = format.samplesPerSecond * wave.nBlockAlign;
    // The one output device may be taken (by the sound mixer): the media then plays silent.
    if (waveOutOpen(&m_wave, WAVE_MAPPER, &wave, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        m_wave = nullptr;
        return;
    }
    m_sound->SeekTo(m_playFromMs);
    m_soundEnded = false;
    size_t bytes = size_t(wave.nAvgBytesPerSec) * SoundBufferMs / 1000;
    // Cut to whole sample blocks: 11025 Hz stereo at 16 bits gives 4410 bytes for 100 ms, which
    // becomes 4408, a multiple of 4. A split block would put the channels out of step.
    bytes -= bytes % wave.nBlockAlign;
    for (int i = 0; i < SoundBuffers; ++i) {
        m_buffers[i].assign(bytes, 0);
        m_headers[i] = WAVEHDR {};
        m_headers[i].lpData = reinterpret_cast<LPSTR>(m_buffers[i].data());
        m_headers[i].dwBufferLength = DWORD(bytes);
        waveOutPrepareHeader(m_wave, &m_headers[i], sizeof(WAVEHDR));
        // Marks the buffer as free, so the first FeedSound takes it like one that has finished
        // playing.
        m_headers[i].dwFlags |= WHDR_DONE;
    }
    FeedSound();
}

// The output was opened without a callback, so finished buffers are found by polling their done
// flag on each tick.
void MediaDevice::FeedSound()
{
    if (!m_wave || m_soundEnded)
        return;
    for (WAVEHDR& header : m_headers) {
        if (!(header.dwFlags & WHDR_DONE) || m_soundEnded)
            continue;
        // Taken from the buffer itself, because dwBufferLength may have been shortened by an
        // earlier short read.
        size_t capacity = m_buffers[&header - m_headers].size();
        size_t n = m_sound->Read(reinterpret_cast<BYTE*>(header.lpData), capacity);
        if (n == 0) {
            // No more is read from here on, but buffers already queued play out.
            m_soundEnded = true;
            break;
        }
        header.dwBufferLength = DWORD(n);
        // Cleared before queueing, or the next tick could take a buffer that is still waiting for
        // a free one.
        header.dwFlags &= ~WHDR_DONE;
        waveOutWrite(m_wave, &header, sizeof(WAVEHDR));
    }
}

void MediaDevice::StopSound()
{
    if (!m_wave)
        return;
    // The reset hands back the queued buffers first; headers still in the queue can't be
    // unprepared, nor the output closed.
    waveOutReset(m_wave);
    for (WAVEHDR& header : m_headers)
        waveOutUnprepareHeader(m_wave, &header, sizeof(WAVEHDR));
    waveOutClose(m_wave);
    // A null handle is what lets the next StartSound open the output again.
    m_wave = nullptr;
}

} // namespace platform::mci
