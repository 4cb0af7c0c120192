// Sound input through SDL's capture device: the device's thread hands over what it recorded.
#pragma once

#include <SDL.h>

#include "platform/backend/AudioSink.h"

namespace platform {

class SdlAudioInput final : public AudioInput {
public:
    ~SdlAudioInput() override;
    bool Available() const override;
    bool Open(const AudioFormat& format, AudioReceiver receiver) override;
    void Close() override;
    bool IsOpen() const override { return m_device != 0; }

private:
    static void Callback(void* self, Uint8* stream, int length);
    SDL_AudioDeviceID m_device = 0;
    AudioReceiver m_receiver;
};

} // namespace platform
