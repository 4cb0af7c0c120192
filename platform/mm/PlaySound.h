// PlaySound: a WAVE sound (PCM) from memory, a "WAVE" resource or a file, played through the audio
// sink, synchronously or in the background (SND_ASYNC), once or over and over (SND_LOOP). A null
// sound stops the one playing. A sound that cannot be played answers FALSE; the sink is busy while
// waveform output is open.
#pragma once

#include "platform/base/WinTypes.h"

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010
#define SND_PURGE 0x0040
#define SND_NOWAIT 0x00002000
#define SND_FILENAME 0x00020000
#define SND_RESOURCE 0x00040004

BOOL PlaySound(LPCSTR sound, HMODULE module, DWORD flags);
#define PlaySoundA PlaySound
