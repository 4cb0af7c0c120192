/*
 * Turns the sound of a media file into interleaved 16-bit PCM that a caller pulls in pieces of its
 * own size. Open ties a MediaStream to a converter made for the stream's sample layout. Read
 * copies from m_pending and, once that is used up, has DecodeNext refill it with the next
 * converted frame. SeekTo empties that buffer and leaves a target time, by which DecodeNext trims
 * the samples ahead of the position.
 */
#include "platform/mm/AudioDecoder.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace platform {

namespace {

    // Frames passed over for one request at most.
    constexpr int MaxFramesPerRequest = 20000;

} // namespace

AudioDecoder::~AudioDecoder()
{
    swr_free(&m_convert);
}

std::unique_ptr<AudioDecoder> AudioDecoder::Open(const std::string& hostPath, MediaOpenResult& result)
{
    std::unique_ptr<AudioDecoder> decoder(new AudioDecoder);
    decoder->m_stream = MediaStream::Open(hostPath, MediaStreamKind::Sound, result);
    if (!decoder->m_stream)
        return nullptr;
    AVCodecContext* codec = decoder->m_stream->Codec();
    AudioFormat& format = decoder->m_format;
    // The converter resamples where the clamp changes the rate: a 192000 Hz file is read at 96000.
    format.samplesPerSecond = DWORD(std::clamp(codec->sample_rate, 8000, 96000));
    format.channels = WORD(codec->ch_layout.nb_channels >= 2 ? 2 : 1);
    format.bitsPerSample = 16;
    AVChannelLayout layout;
    av_channel_layout_default(&layout, format.channels);
    int made = swr_alloc_set_opts2(&decoder->m_convert, &layout, AV_SAMPLE_FMT_S16,
        int(format.samplesPerSecond), &codec->ch_layout, codec->sample_fmt, codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    // DecodeNext holds each frame against these three values, since the converter accepts only the
    // layout it was set up with.
    decoder->m_inFormat = codec->sample_fmt;
    decoder->m_inRate = codec->sample_rate;
    decoder->m_inChannels = codec->ch_layout.nb_channels;
    if (made < 0 || swr_init(decoder->m_convert) < 0) {
        result = MediaOpenResult::Damaged;
        return nullptr;
    }
    result = MediaOpenResult::Opened;
    return decoder;
}

void AudioDecoder::SeekTo(int64_t ms)
{
    ms = std::max<int64_t>(ms, 0);
    m_ended = !m_stream->SeekBefore(av_rescale_q(ms, AVRational { 1, 1000 }, m_stream->Stream()->time_base));
    if (m_ended)
        return;
    // Initialising the converter again drops samples it still buffers from the old position, which
    // would otherwise sound after the seek.
    swr_init(m_convert);
    m_pending.clear();
    m_pendingAt = 0;
    m_skipUntilMs = ms;
}

bool AudioDecoder::DecodeNext()
{
    AVFrame* frame = m_stream->Frame();
    for (int frames = 0; !m_ended && frames < MaxFramesPerRequest && m_stream->Receive(frame); ++frames) {
        // A frame whose layout changed on the way does not fit the converter: it is passed over.
        const bool fits = frame->format == m_inFormat && frame->sample_rate == m_inRate
            && frame->ch_layout.nb_channels == m_inChannels;
        // This is an upper bound that counts samples buffered in the converter; the buffer is cut
        // to the real count after the conversion.
        const int room = fits ? swr_get_out_samples(m_convert, frame->nb_samples) : 0;
        if (room <= 0) {
            av_frame_unref(frame);
            continue;
        }
        const size_t frameBytes = m_format.channels * 2u;
        m_pending.resize(size_t(room) * frameBytes);
        uint8_t* out[1] = { m_pending.data() };
        int n = swr_convert(
            m_convert, out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        m_pending.resize(size_t(std::max(n, 0)) * frameBytes);
        m_pendingAt = 0;
        if (m_skipUntilMs >= 0) {
            AVStream* stream = m_stream->Stream();
            int64_t pts = frame->best_effort_timestamp;
            if (pts != AV_NOPTS_VALUE) {
                if (stream->start_time != AV_NOPTS_VALUE)
                    pts -= stream->start_time;
                int64_t atMs = av_rescale_q(pts, stream->time_base, AVRational { 1, 1000 });
                // With a target of 1000 ms, a frame at 980 ms and 44100 Hz, 20 * 44100 / 1000 =
                // 882 sample frames are skipped, 3528 bytes in stereo. A frame that starts after
                // the target gives a negative skip, taken as 0.
                int64_t skip = (m_skipUntilMs - atMs) * m_format.samplesPerSecond / 1000;
                m_pendingAt = std::min(m_pending.size(), size_t(std::max<int64_t>(skip, 0)) * frameBytes);
            }
            m_skipUntilMs = -1;
        }
        av_frame_unref(frame);
        // The converter may hold back all its input, so an empty result moves on to the next
        // frame.
        if (m_pendingAt < m_pending.size())
            return true;
    }
    return false;
}

size_t AudioDecoder::Read(BYTE* out, size_t size)
{
    size_t frameBytes = m_format.channels * 2u;
    // A partial sample frame is never handed out: in stereo, a request for 10 bytes fills at most
    // 8.
    size -= size % frameBytes;
    size_t done = 0;
    while (done < size) {
        if (m_pendingAt >= m_pending.size() && !DecodeNext())
            break;
        size_t n = std::min(size - done, m_pending.size() - m_pendingAt);
        std::memcpy(out + done, m_pending.data() + m_pendingAt, n);
        done += n;
        m_pendingAt += n;
    }
    return done;
}

} // namespace platform
