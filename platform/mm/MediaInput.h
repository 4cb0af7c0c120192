// A media file opened for decoding: FFmpeg's demuxer over the file's bytes, read through our own
// reader (no protocol, no other file or address that the media names is ever opened), with a
// bounded set of containers. What the media control interface's devices decode from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct AVFormatContext;

namespace platform {

// What a media file holds, as its streams tell.
struct MediaInfo {
    bool hasVideo = false;
    bool hasSound = false;
    int width = 0;
    int height = 0;
    // Nominal frames per second as a fraction; 0/1 without video.
    int rateNumerator = 0;
    int rateDenominator = 1;
    int64_t lengthMs = 0;
    int64_t frameCount = 0;
};

// The largest picture decoded (either side), so that a file cannot make the decoder claim
// unbounded memory.
constexpr int MaxMediaPictureSide = 4096;

enum class MediaOpenResult { Opened, NotFound, NotMedia, Damaged };

class MediaInput {
public:
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    // Opens the host file and reads its streams' parameters.
    static std::unique_ptr<MediaInput> Open(const std::string& hostPath, MediaOpenResult& result);

    AVFormatContext* Format() const { return m_format; }
    const MediaInfo& Info() const { return m_info; }
    // Stream indexes (-1 for none).
    int VideoStream() const { return m_videoStream; }
    int SoundStream() const { return m_soundStream; }

private:
    MediaInput() = default;
    MediaOpenResult ReadStreams();

    struct Reader;
    std::unique_ptr<Reader> m_reader;
    AVFormatContext* m_format = nullptr;
    MediaInfo m_info;
    int m_videoStream = -1;
    int m_soundStream = -1;
};

} // namespace platform
