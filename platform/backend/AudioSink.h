// The sound output the multimedia layer plays through, and the sound input it records from. The sink pulls
// samples: it calls the source whenever it needs more bytes, from its own thread (SDL) or as the virtual
// clock moves (headless), so the source reads its buffers at the moment they are played.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/base/WinTypes.h"

namespace platform {

struct AudioFormat {
    DWORD samplesPerSecond = 22050;
    WORD channels = 1;
    WORD bitsPerSample = 8;
    DWORD BytesPerSecond() const { return samplesPerSecond * channels * (bitsPerSample / 8); }
};

// Fills exactly `size` bytes (silence where it has nothing).
using AudioSource = std::function<void(BYTE* out, size_t size)>;

class AudioSink {
public:
    virtual ~AudioSink() = default;
    // False when the host has no sound device or refuses the format.
    virtual bool Available() const = 0;
    virtual bool Open(const AudioFormat& format, AudioSource source) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

// Takes the bytes the input recorded, in the format it was opened with.
using AudioReceiver = std::function<void(const BYTE* data, size_t size)>;

class AudioInput {
public:
    virtual ~AudioInput() = default;
    // False when the host has no sound input.
    virtual bool Available() const = 0;
    virtual bool Open(const AudioFormat& format, AudioReceiver receiver) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

} // namespace platform
