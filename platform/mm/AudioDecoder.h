// The sound of a media file as 16-bit PCM (the file's rate, one or two channels), read on from any
// position in milliseconds. Single-threaded; holds at most one decoded frame's samples.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/AudioSink.h"
#include "platform/mm/MediaStream.h"

struct SwrContext;

namespace platform {

class AudioDecoder {
public:
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Null with the reason when the file has no sound that decodes.
    static std::unique_ptr<AudioDecoder> Open(const std::string& hostPath, MediaOpenResult& result);

    const AudioFormat& Format() const { return m_format; }
    // Reading goes on from this position.
    void SeekTo(int64_t ms);
    // Fills up to size bytes (whole sample frames); answers the bytes filled, 0 at the end.
    size_t Read(BYTE* out, size_t size);

private:
    AudioDecoder() = default;
    // Decodes the next frame's samples into m_pending; false at the end.
    bool DecodeNext();

    std::unique_ptr<MediaStream> m_stream;
    SwrContext* m_convert = nullptr;
    AudioFormat m_format;
    // The decoded samples' layout the converter was made for.
    int m_inFormat = -1;
    int m_inRate = 0;
    int m_inChannels = 0;
    std::vector<BYTE> m_pending;
    size_t m_pendingAt = 0;
    // Sample frames still to drop after a seek (the seek lands on a packet at or before it).
    int64_t m_skipUntilMs = -1;
    // Set by a seek the file could not make: nothing more is read until one succeeds.
    bool m_ended = false;
};

} // namespace platform
