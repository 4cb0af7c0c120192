#include "platform/mm/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {

    // Packets read for one request at most: a damaged stream that never yields a frame ends the
    // request instead of reading on.
    constexpr int MaxPacketsPerRequest = 20000;
    // Frames ahead of the held one that are decoded through rather than sought to.
    constexpr int64_t DecodeThroughFrames = 48;

} // namespace

VideoDecoder::~VideoDecoder()
{
    sws_freeContext(m_scale);
    av_frame_free(&m_frame);
    av_frame_free(&m_next);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
}

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& hostPath, MediaOpenResult& result)
{
    std::unique_ptr<VideoDecoder> decoder(new VideoDecoder);
    decoder->m_input = MediaInput::Open(hostPath, result);
    if (!decoder->m_input)
        return nullptr;
    int index = decoder->m_input->VideoStream();
    if (index < 0) {
        result = MediaOpenResult::NotMedia;
        return nullptr;
    }
    AVStream* stream = decoder->m_input->Format()->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    decoder->m_codec = avcodec_alloc_context3(codec);
    decoder->m_packet = av_packet_alloc();
    decoder->m_frame = av_frame_alloc();
    decoder->m_next = av_frame_alloc();
    if (!decoder->m_codec || !decoder->m_packet || !decoder->m_frame || !decoder->m_next
        || avcodec_parameters_to_context(decoder->m_codec, stream->codecpar) < 0) {
        result = MediaOpenResult::Damaged;
        return nullptr;
    }
    decoder->m_codec->thread_count = 1;
    decoder->m_codec->max_pixels = int64_t(MaxMediaPictureSide) * MaxMediaPictureSide;
    if (avcodec_open2(decoder->m_codec, codec, nullptr) < 0 || !decoder->DecodeFrame(0)) {
        result = MediaOpenResult::Damaged;
        return nullptr;
    }
    result = MediaOpenResult::Opened;
    return decoder;
}

int64_t VideoDecoder::FrameNumber(const AVFrame* frame) const
{
    AVStream* stream = m_input->Format()->streams[m_input->VideoStream()];
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        return m_held + 1;
    if (stream->start_time != AV_NOPTS_VALUE)
        pts -= stream->start_time;
    const MediaInfo& info = m_input->Info();
    return av_rescale_q(pts, stream->time_base, AVRational { info.rateDenominator, info.rateNumerator });
}

bool VideoDecoder::DecodeNext()
{
    AVFormatContext* format = m_input->Format();
    for (int packets = 0; packets < MaxPacketsPerRequest; ++packets) {
        int received = avcodec_receive_frame(m_codec, m_next);
        if (received >= 0) {
            m_nextNumber = FrameNumber(m_next);
            m_nextValid = true;
            return true;
        }
        if (received != AVERROR(EAGAIN) || m_flushed)
            return false;
        if (m_endOfStream) {
            avcodec_send_packet(m_codec, nullptr);
            m_flushed = true;
            continue;
        }
        if (av_read_frame(format, m_packet) < 0) {
            m_endOfStream = true;
            continue;
        }
        if (m_packet->stream_index == m_input->VideoStream())
            avcodec_send_packet(m_codec, m_packet); // a packet that does not decode is passed over
        av_packet_unref(m_packet);
    }
    return false;
}

void VideoDecoder::SeekBefore(int64_t frame)
{
    AVStream* stream = m_input->Format()->streams[m_input->VideoStream()];
    const MediaInfo& info = m_input->Info();
    int64_t target
        = av_rescale_q(frame, AVRational { info.rateDenominator, info.rateNumerator }, stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE)
        target += stream->start_time;
    if (av_seek_frame(m_input->Format(), m_input->VideoStream(), target, AVSEEK_FLAG_BACKWARD) < 0
        && av_seek_frame(m_input->Format(), -1, 0, AVSEEK_FLAG_BYTE) < 0)
        return;
    avcodec_flush_buffers(m_codec);
    m_endOfStream = false;
    m_flushed = false;
    m_nextValid = false;
    m_held = -1;
}

bool VideoDecoder::DecodeFrame(int64_t frame)
{
    frame = std::max<int64_t>(frame, 0);
    if (m_held >= 0 && frame == m_held)
        return true;
    if (m_held >= 0 && (frame < m_held || frame > m_held + DecodeThroughFrames)) {
        SeekBefore(frame);
    }
    while (true) {
        if (!m_nextValid && !DecodeNext())
            return m_held >= 0;
        if (m_held >= 0 && m_nextNumber > frame)
            return true;
        std::swap(m_frame, m_next);
        m_held = m_nextNumber;
        m_nextValid = false;
        av_frame_unref(m_next);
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
    for (size_t i = 0, n = size_t(width) * height; i < n; ++i)
        out[i] &= 0x00FFFFFF;
    return true;
}

} // namespace platform
