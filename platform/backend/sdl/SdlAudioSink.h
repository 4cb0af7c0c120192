// Sound through SDL's audio device: the device's thread pulls samples from the source.
#pragma once

#include <mutex>

#include <SDL.h>

#include "platform/backend/AudioSink.h"

namespace platform {

class SdlAudioSink final : public AudioSink {
public:
    ~SdlAudioSink() override;
    bool Available() const override;
    bool Open(const AudioFormat& format, AudioSource source) override;
    void Close() override;
    bool IsOpen() const override { return m_device != 0; }

private:
    static void Callback(void* self, Uint8* stream, int length);
    SDL_AudioDeviceID m_device = 0;
    AudioSource m_source;
};

} // namespace platform
