// Sound through SDL's audio device: the device's thread pulls samples from the source.
#pragma once

#include "platform/backend/AudioSink.h"
#include "platform/backend/sdl/SdlAudioDevice.h"

namespace platform {

class SdlAudioSink final : public AudioSink {
public:
    bool Available() const override { return SdlAudioDevice::Available(); }
    bool Open(const AudioFormat& format, AudioSource source) override
    {
        return source && m_device.Open(format, false, std::move(source));
    }
    void Close() override { m_device.Close(); }
    bool IsOpen() const override { return m_device.IsOpen(); }

private:
    SdlAudioDevice m_device;
};

} // namespace platform
