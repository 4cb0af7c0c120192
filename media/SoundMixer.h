// The program-wide software mixer: one waveform output with a ring of buffers, refilled on every
// buffer-done message from the sounds that play (at most four heard per buffer, groups in
// registry order, sounds by priority), each converted to the output format, scaled by the group
// and sound levels and added with saturation. A sound started while others play is mixed into the
// buffers already queued. No timer and no thread.
#pragma once

#include "media/PcmFormat.h"
#include "media/WaveOutDevice.h"

class WaveSound;

class SoundMixer {
public:
    // Sounds heard in one buffer; further ones advance silently.
    static constexpr LONG MostHeard = 4;

    // Opens the output for the key's group: 0, 2 (no device or ring), 8 (no mixing block).
    static LONG Start(LONG groupKey);
    static void Refill();
    // A buffer-done message: refills when it names the buffer that came back.
    static void OnBufferDone(const WAVEHDR* header);
    static void MixNew(WaveSound* sound);
    static void Remix();
    static void StopOutput();
    static void CommonFormat(PcmFormat& format);
    // The output device's format for key -1, else the one in the key's group settings.
    static BOOL GetDeviceFormat(LONG groupKey, LONG* bits, LONG* channels, LONG* rate);

    static LONG PlayingCount();
    static void AddPlaying() { ++State().playing; }
    // Lowers the count; at 0 the output stops, otherwise the queued buffers are mixed again.
    static void RemovePlaying();
    static WaveOutDevice& Device() { return State().device; }
    static bool IsRunning() { return State().mixing != nullptr; }

private:
    struct MixerState {
        WaveOutDevice device;
        WaveOutDevice* inUse = nullptr;
        LONG playing = 0;
        LONG startGuard = 0;
        HGLOBAL mixingBlock = nullptr;
        BYTE* mixing = nullptr;
    };
    static MixerState& State();
    // Reads one buffer of the sound into the mixing block at the level; the bytes produced.
    static DWORD ReadBuffer(WaveSound* sound, LONG level);
};
