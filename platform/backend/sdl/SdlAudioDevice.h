// One SDL audio device, playing or capturing, in 8- or 16-bit PCM: the device's thread calls the
// handler with each block it wants filled or has recorded.
#pragma once

#include <functional>

#include <SDL.h>

#include "platform/backend/AudioSink.h"

namespace platform {

class SdlAudioDevice {
public:
    using Handler = std::function<void(Uint8* block, size_t size)>;

    ~SdlAudioDevice() { Close(); }
    // A running audio driver; the open of the default device tells the rest.
    static bool Available();
    bool Open(const AudioFormat& format, bool capture, Handler handler);
    void Close();
    bool IsOpen() const { return m_device != 0; }

private:
    static void Callback(void* self, Uint8* stream, int length);
    SDL_AudioDeviceID m_device = 0;
    Handler m_handler;
};

} // namespace platform
