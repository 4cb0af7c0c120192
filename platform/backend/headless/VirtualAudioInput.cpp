/*
 * Plays a sound file to the program as its recording device. Open converts the whole file up
 * front, and Record hands out the share that the elapsed virtual time covers, filled up with
 * silence.
 */
#include <cstdlib>
#include <cstring>

#include "platform/backend/AudioFiles.h"
#include "platform/backend/headless/HeadlessBackend.h"

namespace platform {

namespace {

    const char* InputPath()
    {
        const char* path = std::getenv("PLATFORM_AUDIO_INPUT");
        return path && *path ? path : nullptr;
    }

} // namespace

bool VirtualAudioInput::Available() const
{
    return InputPath() != nullptr;
}

bool VirtualAudioInput::Open(const AudioFormat& format, AudioReceiver receiver)
{
    const char* path = InputPath();
    if (!path || !receiver || format.BytesPerSecond() == 0)
        return false;
    std::optional<PcmSound> sound = ReadWaveFile(path);
    if (!sound)
        return false;
    std::lock_guard lock(m_mutex);
    // The check comes after the file has been read but before a member changes, so a second Open
    // fails and leaves the running recording as it was.
    if (m_open)
        return false;
    m_format = format;
    m_samples = ConvertPcm(*sound, format);
    m_receiver = std::move(receiver);
    m_next = 0;
    m_remainder = 0;
    m_open = true;
    return true;
}

void VirtualAudioInput::Close()
{
    std::lock_guard lock(m_mutex);
    m_open = false;
    m_receiver = nullptr;
}

bool VirtualAudioInput::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

void VirtualAudioInput::Record(uint64_t ms)
{
    AudioReceiver receiver;
    std::vector<BYTE> recorded;
    {
        std::lock_guard lock(m_mutex);
        if (!m_open)
            return;
        uint64_t total = m_remainder + ms * m_format.BytesPerSecond();
        size_t frame = size_t(m_format.channels) * (m_format.bitsPerSample / 8);
        size_t bytes = size_t(total / 1000);
        // Only whole frames are delivered: at 44100 bytes a second with 4-byte frames, 10 ms cover
        // 441 bytes, so 440 go out and 1000 byte-milliseconds carry over.
        bytes -= bytes % frame;
        m_remainder = total - uint64_t(bytes) * 1000;
        // Silence is 0x80 in unsigned 8-bit PCM and 0 in wider samples.
        recorded.assign(bytes, m_format.bitsPerSample == 8 ? 0x80 : 0);
        size_t available = std::min(bytes, m_samples.size() - m_next);
        std::memcpy(recorded.data(), m_samples.data() + m_next, available);
        m_next += available;
        receiver = m_receiver;
    }
    if (!recorded.empty())
        receiver(recorded.data(), recorded.size());
}

} // namespace platform
