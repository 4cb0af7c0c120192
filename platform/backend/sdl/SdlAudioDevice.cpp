#include "platform/backend/sdl/SdlAudioDevice.h"

namespace platform {

bool SdlAudioDevice::Available()
{
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // The count may be 0 or unknown where the default device still opens: a running driver is
    // enough, and the open of the default device tells.
    return SDL_GetCurrentAudioDriver() != nullptr;
}

bool SdlAudioDevice::Open(const AudioFormat& format, bool capture, Handler handler)
{
    if (m_device || !handler || !Available())
        return false;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16)
        return false;
    SDL_AudioSpec want {};
    want.freq = int(format.samplesPerSecond);
    want.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = Uint8(format.channels);
    want.samples = 1024;
    want.callback = Callback;
    want.userdata = this;
    m_handler = std::move(handler);
    SDL_AudioSpec have {};
    m_device = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, &have, 0);
    if (!m_device) {
        m_handler = nullptr;
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudioDevice::Close()
{
    if (!m_device)
        return;
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    m_handler = nullptr;
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int length)
{
    static_cast<SdlAudioDevice*>(self)->m_handler(stream, size_t(length));
}

} // namespace platform
