/*
 * Decodes one stream of a media file frame by frame. Open gets the demuxer from MediaInput, picks
 * the stream index by kind and sets up a decoder from the stream's parameters. Receive then moves
 * packets from demuxer to decoder until a frame comes out, and SeekBefore repositions the demuxer
 * and resets the decoder with it. m_endOfStream and m_flushed carry the end-of-file state between
 * calls to these two.
 */
#include "platform/mm/MediaStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace platform {

namespace {

    // Packets read for one frame at most: a damaged stream that never yields a frame ends the
    // request instead of reading on.
    constexpr int MaxPacketsPerFrame = 20000;

} // namespace

MediaStream::~MediaStream()
{
    // These calls accept null pointers, so a stream abandoned halfway through Open is released
    // here too. m_input goes after this body, once the decoder is gone.
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
}

std::unique_ptr<MediaStream> MediaStream::Open(
    const std::string& hostPath, MediaStreamKind kind, MediaOpenResult& result)
{
    std::unique_ptr<MediaStream> stream(new MediaStream);
    stream->m_input = MediaInput::Open(hostPath, result);
    if (!stream->m_input)
        return nullptr;
    stream->m_index
        = kind == MediaStreamKind::Pictures ? stream->m_input->VideoStream() : stream->m_input->SoundStream();
    if (stream->m_index < 0) {
        result = MediaOpenResult::NotMedia;
        return nullptr;
    }
    stream->m_stream = stream->m_input->Format()->streams[stream->m_index];
    const AVCodec* codec = avcodec_find_decoder(stream->m_stream->codecpar->codec_id);
    stream->m_codec = avcodec_alloc_context3(codec);
    stream->m_packet = av_packet_alloc();
    stream->m_frame = av_frame_alloc();
    // Set ahead of the checks so that each early return below reports it; success overwrites it at
    // the end.
    result = MediaOpenResult::Damaged;
    if (!codec || !stream->m_codec || !stream->m_packet || !stream->m_frame
        || avcodec_parameters_to_context(stream->m_codec, stream->m_stream->codecpar) < 0)
        return nullptr;
    stream->m_codec->thread_count = 1;
    if (kind == MediaStreamKind::Pictures)
        stream->m_codec->max_pixels = int64_t(MaxMediaPictureSide) * MaxMediaPictureSide;
    if (avcodec_open2(stream->m_codec, codec, nullptr) < 0)
        return nullptr;
    result = MediaOpenResult::Opened;
    return stream;
}

bool MediaStream::Receive(AVFrame* frame)
{
    for (int packets = 0; packets < MaxPacketsPerFrame; ++packets) {
        // The decoder is asked before any packet is read, since one packet may yield several
        // frames. EAGAIN means that it needs more input; after the flush there is none to give.
        int received = avcodec_receive_frame(m_codec, frame);
        if (received >= 0)
            return true;
        if (received != AVERROR(EAGAIN) || m_flushed)
            return false;
        if (m_endOfStream) {
            // A null packet starts draining: the decoder hands out the frames it still holds, then
            // reports its end.
            avcodec_send_packet(m_codec, nullptr);
            m_flushed = true;
            continue;
        }
        if (av_read_frame(m_input->Format(), m_packet) < 0) {
            m_endOfStream = true;
            continue;
        }
        if (m_packet->stream_index == m_index)
            avcodec_send_packet(m_codec, m_packet); // a packet that does not decode is passed over
        // Packets of other streams are released here as well, or their data would leak.
        av_packet_unref(m_packet);
    }
    return false;
}

bool MediaStream::SeekBefore(int64_t timestamp)
{
    if (m_stream->start_time != AV_NOPTS_VALUE)
        timestamp += m_stream->start_time;
    // If the timed seek fails, the fallback rewinds to byte 0 of the file, so decoding resumes
    // from the beginning.
    if (av_seek_frame(m_input->Format(), m_index, timestamp, AVSEEK_FLAG_BACKWARD) < 0
        && av_seek_frame(m_input->Format(), -1, 0, AVSEEK_FLAG_BYTE) < 0)
        return false;
    // This drops frames from the old position and also ends draining, without which the decoder
    // would take no new packets.
    avcodec_flush_buffers(m_codec);
    m_endOfStream = false;
    m_flushed = false;
    return true;
}

} // namespace platform
