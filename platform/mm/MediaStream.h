// One stream of a media file opened for decoding: the file's input, the stream's index, its
// single-threaded decoder, a packet to read through and a frame to decode into. The sound and
// picture decoders both start from one and read their frames through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/mm/MediaInput.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace platform {

enum class MediaStreamKind { Pictures, Sound };

class MediaStream {
public:
    ~MediaStream();
    MediaStream(const MediaStream&) = delete;
    MediaStream& operator=(const MediaStream&) = delete;

    // Null with the reason when the file has no such stream or its decoder does not open. Pictures
    // larger than MaxMediaPictureSide on a side are refused by the decoder.
    static std::unique_ptr<MediaStream> Open(
        const std::string& hostPath, MediaStreamKind kind, MediaOpenResult& result);

    const MediaInfo& Info() const { return m_input->Info(); }
    AVStream* Stream() const { return m_stream; }
    AVCodecContext* Codec() const { return m_codec; }
    // The stream's own frame, for the decoder to decode into.
    AVFrame* Frame() const { return m_frame; }
    // The next decoded frame of the stream into frame; false at the stream's end, or when a damaged
    // stream yields none within a bounded number of packets.
    bool Receive(AVFrame* frame);
    // Goes back (or on) to the key frame at or before the time, in the stream's time base from its
    // start, and forgets what the decoder held; false when the file cannot seek, leaving it as it was.
    bool SeekBefore(int64_t timestamp);

private:
    MediaStream() = default;

    std::unique_ptr<MediaInput> m_input;
    int m_index = -1;
    AVStream* m_stream = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    bool m_endOfStream = false;
    bool m_flushed = false;
};

} // namespace platform
