// The pictures of a media file, frame by frame: decodes forward to the frame a position asks for
// (seeking back or far ahead through the container's index), and scales the frame it holds to any
// size as 32-bit rows. Single-threaded and bounded: one frame held, one decoded ahead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/mm/MediaStream.h"

struct AVFrame;
struct SwsContext;

namespace platform {

class VideoDecoder {
public:
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Null with the reason when the file has no picture that decodes.
    static std::unique_ptr<VideoDecoder> Open(const std::string& hostPath, MediaOpenResult& result);

    const MediaInfo& Info() const { return m_stream->Info(); }
    // Decodes up to the last frame that starts at or before frame number `frame` (the first
    // frame when none does; the last decodable one past the end). False when no frame decodes.
    bool DecodeFrame(int64_t frame);
    // The number of the frame held (-1 before the first).
    int64_t HeldFrame() const { return m_held; }
    // The held frame scaled to width by height, 0x00RRGGBB rows top down; false without one.
    bool Scale(int width, int height, uint32_t* out);

private:
    VideoDecoder() = default;
    // The next frame from the stream into m_next; false at its end.
    bool DecodeNext();
    void SeekBefore(int64_t frame);
    int64_t FrameNumber(const AVFrame* frame) const;

    std::unique_ptr<MediaStream> m_stream;
    AVFrame* m_frame = nullptr; // held: the stream's frame
    AVFrame* m_next = nullptr; // decoded ahead, when m_nextValid
    bool m_nextValid = false;
    int64_t m_held = -1;
    int64_t m_nextNumber = -1;
    SwsContext* m_scale = nullptr;
};

} // namespace platform
