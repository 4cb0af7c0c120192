// One open "digitalvideo" device (MciVideo.h): its decoders, mode, position on the clock, time
// format, display window and destination, and the sound it queues to the waveform output.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/mm/AudioDecoder.h"
#include "platform/mm/Mci.h"
#include "platform/mm/MediaInput.h"
#include "platform/mm/VideoDecoder.h"
#include "platform/mm/WaveOut.h"

namespace platform::mci {

// The device registry's services to its devices (MciVideo.cpp): a timer that ticks the device,
// and the painting hook of a device window.
UINT_PTR StartDeviceTimer(MCIDEVICEID id);
void StopDeviceTimer(UINT_PTR timer);
void AttachDeviceWindow(HWND window, MCIDEVICEID id);
void DetachDeviceWindow(HWND window, MCIDEVICEID id);

class MediaDevice {
public:
    MediaDevice(MCIDEVICEID id, MediaInfo info, std::unique_ptr<VideoDecoder> video,
        std::unique_ptr<AudioDecoder> sound);
    ~MediaDevice();
    MediaDevice(const MediaDevice&) = delete;
    MediaDevice& operator=(const MediaDevice&) = delete;

    MCIERROR Command(UINT message, DWORD_PTR flags, DWORD_PTR parameters);
    // The timer's tick: ends a play that reached its end, shows the current frame, feeds sound.
    void Tick();
    // The device window was painted: the frame goes back over it.
    void Repaint();
    // The device window is being destroyed.
    void WindowGone();
    HWND Window() const { return m_window; }

private:
    enum class Mode { Stopped, Playing, Paused };

    MCIERROR Play(DWORD_PTR flags, const MCI_PLAY_PARMS* parameters);
    MCIERROR Seek(DWORD_PTR flags, const MCI_SEEK_PARMS* parameters);
    MCIERROR Set(DWORD_PTR flags, const MCI_SET_PARMS* parameters);
    MCIERROR Status(DWORD_PTR flags, MCI_STATUS_PARMS* parameters);
    MCIERROR Capabilities(DWORD_PTR flags, MCI_GETDEVCAPS_PARMS* parameters);
    MCIERROR Where(DWORD_PTR flags, MCI_DGV_RECT_PARMS* parameters);
    MCIERROR Put(DWORD_PTR flags, const MCI_DGV_RECT_PARMS* parameters);
    MCIERROR SetWindow(DWORD_PTR flags, const MCI_DGV_WINDOW_PARMSA* parameters);
    // Ends playing at the current position (stopped or paused); notifies a waiting play.
    void Halt(Mode mode, UINT notice);

    // Time-format conversions of positions and lengths.
    int64_t ToMs(DWORD value) const;
    DWORD FromMs(int64_t ms) const;
    int64_t PositionMs() const;
    // Ends the play when its end has come.
    void Update();

    // Picture.
    RECT Destination() const;
    void Show(bool force);
    void Draw(HDC dc, const RECT& destination);
    // Sound.
    void StartSound();
    void FeedSound();
    void StopSound();

    MCIDEVICEID m_id;
    MediaInfo m_info;
    std::unique_ptr<VideoDecoder> m_video;
    std::unique_ptr<AudioDecoder> m_sound;
    DWORD m_timeFormat = MCI_FORMAT_MILLISECONDS;
    Mode m_mode = Mode::Stopped;
    int64_t m_positionMs = 0; // when not playing
    int64_t m_playFromMs = 0;
    int64_t m_playToMs = 0;
    DWORD m_playStartTick = 0;
    bool m_fullScreen = false;
    bool m_frozen = false;
    HWND m_notifyWindow = nullptr; // a play's MCI_NOTIFY callback
    UINT_PTR m_timer = 0;

    HWND m_window = nullptr;
    bool m_destinationPut = false;
    RECT m_destination {}; // left, top, width, height
    std::vector<uint32_t> m_pixels; // the shown frame, scaled
    int64_t m_pixelsFrame = -1;
    int m_pixelsWidth = 0;
    int m_pixelsHeight = 0;

    HWAVEOUT m_wave = nullptr;
    static constexpr int SoundBuffers = 4;
    WAVEHDR m_headers[SoundBuffers] {};
    std::vector<BYTE> m_buffers[SoundBuffers];
    bool m_soundEnded = false;
};

} // namespace platform::mci
