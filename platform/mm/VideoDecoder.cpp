/*
 * Serves pictures by frame number: DecodeFrame decodes forward or seeks until the wanted picture
 * is held, and Scale converts whichever one is held. Each decoded picture lands in m_next with its
 * number and moves to m_frame unless it lies past the request while another is already held. A
 * successful seek forgets both, so the same loop starts afresh from the new stream position.
 */
#include "platform/mm/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {

    // Frames ahead of the held one that are decoded through rather than sought to.
    constexpr int64_t DecodeThroughFrames = 48;

} // namespace

VideoDecoder::~VideoDecoder()
{
    // m_frame is not freed here because it is the stream's own frame.
    sws_freeContext(m_scale);
    av_frame_free(&m_next);
}

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& hostPath, MediaOpenResult& result)
{
    std::unique_ptr<VideoDecoder> decoder(new VideoDecoder);
    decoder->m_stream = MediaStream::Open(hostPath, MediaStreamKind::Pictures, result);
    if (!decoder->m_stream)
        return nullptr;
    decoder->m_frame = decoder->m_stream->Frame();
    decoder->m_next = av_frame_alloc();
    // Decoding frame 0 now proves that the file has a usable picture before the caller gets a
    // decoder.
    if (!decoder->m_next || !decoder->DecodeFrame(0)) {
        result = MediaOpenResult::Damaged;
        return nullptr;
    }
    result = MediaOpenResult::Opened;
    return decoder;
}

int64_t VideoDecoder::FrameNumber(const AVFrame* frame) const
{
    AVStream* stream = m_stream->Stream();
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        return m_held + 1;
    if (stream->start_time != AV_NOPTS_VALUE)
        pts -= stream->start_time;
    const MediaInfo& info = m_stream->Info();
    // The frame duration serves as the target unit: at 25 frames a second, 400 ticks of 1/1000 s
    // become frame 10.
    return av_rescale_q(pts, stream->time_base, AVRational { info.rateDenominator, info.rateNumerator });
}

bool VideoDecoder::DecodeNext()
{
    if (!m_stream->Receive(m_next))
        return false;
    m_nextNumber = FrameNumber(m_next);
    m_nextValid = true;
    return true;
}

void VideoDecoder::SeekBefore(int64_t frame)
{
    const MediaInfo& info = m_stream->Info();
    if (!m_stream->SeekBefore(av_rescale_q(
            frame, AVRational { info.rateDenominator, info.rateNumerator }, m_stream->Stream()->time_base)))
        return;
    m_nextValid = false;
    // With nothing held, the loop in DecodeFrame accepts the first picture after the seek, even
    // one past the target.
    m_held = -1;
}

bool VideoDecoder::DecodeFrame(int64_t frame)
{
    frame = std::max<int64_t>(frame, 0);
    if (m_held >= 0 && frame == m_held)
        return true;
    // Holding frame 10, a request for 58 decodes through, while 59 or 9 seeks.
    if (m_held >= 0 && (frame < m_held || frame > m_held + DecodeThroughFrames)) {
        SeekBefore(frame);
    }
    while (true) {
        if (!m_nextValid && !DecodeNext())
            return m_held >= 0;
        // The later picture stays in m_next, so the next call can use it without decoding again.
        if (m_held >= 0 && m_nextNumber > frame)
            return true;
        av_frame_unref(m_frame);
        av_frame_move_ref(m_frame, m_next);
        m_held = m_nextNumber;
        m_nextValid = false;
    }
}

bool VideoDecoder::Scale(int width, int height, uint32_t* out)
{
    if (m_held < 0 || width <= 0 || height <= 0)
        return false;
    m_scale = sws_getCachedContext(m_scale, m_frame->width, m_frame->height, AVPixelFormat(m_frame->format),
        width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scale)
        return false;
    uint8_t* rows[1] = { reinterpret_cast<uint8_t*>(out) };
    int stride[1] = { width * 4 };
    if (sws_scale(m_scale, m_frame->data, m_frame->linesize, 0, m_frame->height, rows, stride) != height)
        return false;
    // BGRA carries alpha in the top byte; clearing it leaves 0x00RRGGBB.
    for (size_t i = 0, n = size_t(width) * height; i < n; ++i)
        out[i] &= 0x00FFFFFF;
    return true;
}

} // namespace platform
