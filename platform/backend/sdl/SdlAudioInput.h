// Sound input through SDL's capture device: the device's thread hands over what it recorded.
#pragma once

#include "platform/backend/AudioSink.h"
#include "platform/backend/sdl/SdlAudioDevice.h"

namespace platform {

class SdlAudioInput final : public AudioInput {
public:
    bool Available() const override { return SdlAudioDevice::Available(); }
    bool Open(const AudioFormat& format, AudioReceiver receiver) override
    {
        return receiver && m_device.Open(format, true, std::move(receiver));
    }
    void Close() override { m_device.Close(); }
    bool IsOpen() const override { return m_device.IsOpen(); }

private:
    SdlAudioDevice m_device;
};

} // namespace platform
