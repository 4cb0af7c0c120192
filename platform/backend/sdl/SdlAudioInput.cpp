/*
 * Records from the default capture device. Open stores the receiver and starts the device, SDL's
 * audio thread then runs Callback with each recorded block, and Close stops the device before it
 * drops the receiver.
 */
#include "platform/backend/sdl/SdlAudioInput.h"

namespace platform {

SdlAudioInput::~SdlAudioInput()
{
    Close();
}

bool SdlAudioInput::Available() const
{
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // The count may be 0 or unknown where the default device still opens: a running driver is
    // enough, and the open of the default device tells.
    return SDL_GetCurrentAudioDriver() != nullptr;
}

bool SdlAudioInput::Open(const AudioFormat& format, AudioReceiver receiver)
{
    if (m_device || !receiver || !Available())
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
    // The receiver is stored before the device opens because Callback calls it without checking
    // that it is set.
    m_receiver = std::move(receiver);
    SDL_AudioSpec have {};
    // With 0 allowed changes SDL converts to the format asked for, so the result in have needs no
    // check.
    m_device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (!m_device) {
        m_receiver = nullptr;
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudioInput::Close()
{
    if (!m_device)
        return;
    // SDL ends the callbacks before this returns, so the receiver can be cleared afterwards.
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    m_receiver = nullptr;
}

void SdlAudioInput::Callback(void* self, Uint8* stream, int length)
{
    auto* input = static_cast<SdlAudioInput*>(self);
    input->m_receiver(stream, size_t(length));
}

} // namespace platform
