/*
 * Plays through the default output device by pulling. Open stores the source and starts the
 * device, and from then on SDL's audio thread has Callback fill one block after another until
 * Close.
 */
#include "platform/backend/sdl/SdlAudioSink.h"

namespace platform {

SdlAudioSink::~SdlAudioSink()
{
    Close();
}

bool SdlAudioSink::Available() const
{
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // The count may be 0 or unknown where the default device still opens: a running driver is
    // enough, and the open of the default device tells.
    return SDL_GetCurrentAudioDriver() != nullptr;
}

bool SdlAudioSink::Open(const AudioFormat& format, AudioSource source)
{
    if (m_device || !source || !Available())
        return false;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16)
        return false;
    SDL_AudioSpec want {};
    want.freq = int(format.samplesPerSecond);
    want.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = Uint8(format.channels);
    // Counted in sample frames: in 16-bit stereo each callback is asked for 1024 * 2 * 2 = 4096
    // bytes.
    want.samples = 1024;
    want.callback = Callback;
    want.userdata = this;
    m_source = std::move(source);
    SDL_AudioSpec have {};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!m_device) {
        m_source = nullptr;
        return false;
    }
    // SDL opens devices paused, so no callback runs until this line.
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudioSink::Close()
{
    if (!m_device)
        return;
    // Closing comes first, since a callback still running would call an emptied source.
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    m_source = nullptr;
}

void SdlAudioSink::Callback(void* self, Uint8* stream, int length)
{
    auto* sink = static_cast<SdlAudioSink*>(self);
    sink->m_source(stream, size_t(length));
}

} // namespace platform
