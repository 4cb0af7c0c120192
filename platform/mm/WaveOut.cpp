#include "platform/mm/WaveOut.h"

#include <cstring>

#include "platform/backend/AudioSink.h"
#include "platform/backend/Backend.h"

MMRESULT waveOutGetDevCaps(UINT_PTR device, LPWAVEOUTCAPS caps, UINT size)
{
    if (!platform::CurrentBackend().Audio().Available())
        return MMSYSERR_NODRIVER;
    if (device != 0 && device != UINT_PTR(WAVE_MAPPER))
        return MMSYSERR_BADDEVICEID;
    if (!caps || size < sizeof(WAVEOUTCAPS))
        return MMSYSERR_INVALPARAM;
    std::memset(caps, 0, sizeof(WAVEOUTCAPS));
    caps->vDriverVersion = 0x0100;
    std::strcpy(caps->szPname, "Sound output");
    caps->dwFormats = WAVE_FORMAT_1M08 | WAVE_FORMAT_1S08 | WAVE_FORMAT_1M16 | WAVE_FORMAT_1S16
        | WAVE_FORMAT_2M08 | WAVE_FORMAT_2S08 | WAVE_FORMAT_2M16 | WAVE_FORMAT_2S16 | WAVE_FORMAT_4M08
        | WAVE_FORMAT_4S08 | WAVE_FORMAT_4M16 | WAVE_FORMAT_4S16;
    caps->wChannels = 2;
    return MMSYSERR_NOERROR;
}
