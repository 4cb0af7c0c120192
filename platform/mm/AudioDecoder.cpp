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

    constexpr int MaxPacketsPerRequest = 20000;

} // namespace

AudioDecoder::~AudioDecoder()
{
    swr_free(&m_convert);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
}

std::unique_ptr<AudioDecoder> AudioDecoder::Open(const std::string& hostPath, MediaOpenResult& result)
{
    std::unique_ptr<AudioDecoder> decoder(new AudioDecoder);
    decoder->m_input = MediaInput::Open(hostPath, result);
    if (!decoder->m_input)
        return nullptr;
    int index = decoder->m_input->SoundStream();
    if (index < 0) {
        result = MediaOpenResult::NotMedia;
        return nullptr;
    }
    AVStream* stream = decoder->m_input->Format()->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    decoder->m_codec = avcodec_alloc_context3(codec);
    decoder->m_packet = av_packet_alloc();
    decoder->m_frame = av_frame_alloc();
    if (!decoder->m_codec || !decoder->m_packet || !decoder->m_frame
        || avcodec_parameters_to_context(decoder->m_codec, stream->codecpar) < 0) {
        result = MediaOpenResult::Damaged;
        return nullptr;
    }
    decoder->m_codec->thread_count = 1;
    if (avcodec_open2(decoder->m_codec, codec, nullptr) < 0) {
        result = MediaOpenResult::Damaged;
        return nullptr;
    }
    AudioFormat& format = decoder->m_format;
    format.samplesPerSecond = DWORD(std::clamp(decoder->m_codec->sample_rate, 8000, 96000));
    format.channels = WORD(decoder->m_codec->ch_layout.nb_channels >= 2 ? 2 : 1);
    format.bitsPerSample = 16;
    AVChannelLayout layout;
    av_channel_layout_default(&layout, format.channels);
    int made = swr_alloc_set_opts2(&decoder->m_convert, &layout, AV_SAMPLE_FMT_S16,
        int(format.samplesPerSecond), &decoder->m_codec->ch_layout, decoder->m_codec->sample_fmt,
        decoder->m_codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    decoder->m_inFormat = decoder->m_codec->sample_fmt;
    decoder->m_inRate = decoder->m_codec->sample_rate;
    decoder->m_inChannels = decoder->m_codec->ch_layout.nb_channels;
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
    AVStream* stream = m_input->Format()->streams[m_input->SoundStream()];
    int64_t target = av_rescale_q(ms, AVRational { 1, 1000 }, stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE)
        target += stream->start_time;
    if (av_seek_frame(m_input->Format(), m_input->SoundStream(), target, AVSEEK_FLAG_BACKWARD) < 0
        && av_seek_frame(m_input->Format(), -1, 0, AVSEEK_FLAG_BYTE) < 0) {
        m_endOfStream = m_flushed = true;
        return;
    }
    avcodec_flush_buffers(m_codec);
    swr_init(m_convert);
    m_pending.clear();
    m_pendingAt = 0;
    m_skipUntilMs = ms;
    m_endOfStream = m_flushed = false;
}

bool AudioDecoder::DecodeNext()
{
    for (int packets = 0; packets < MaxPacketsPerRequest; ++packets) {
        int received = avcodec_receive_frame(m_codec, m_frame);
        if (received >= 0
            && (m_frame->format != m_inFormat || m_frame->sample_rate != m_inRate
                || m_frame->ch_layout.nb_channels != m_inChannels)) {
            // A frame whose layout changed on the way does not fit the converter: it is passed over.
            av_frame_unref(m_frame);
            continue;
        }
        if (received >= 0) {
            size_t frameBytes = m_format.channels * 2u;
            int room = swr_get_out_samples(m_convert, m_frame->nb_samples);
            if (room <= 0) {
                av_frame_unref(m_frame);
                continue;
            }
            m_pending.resize(size_t(room) * frameBytes);
            uint8_t* out[1] = { m_pending.data() };
            int n = swr_convert(m_convert, out, room, const_cast<const uint8_t**>(m_frame->extended_data),
                m_frame->nb_samples);
            m_pending.resize(size_t(std::max(n, 0)) * frameBytes);
            m_pendingAt = 0;
            if (m_skipUntilMs >= 0) {
                AVStream* stream = m_input->Format()->streams[m_input->SoundStream()];
                int64_t pts = m_frame->best_effort_timestamp;
                if (pts != AV_NOPTS_VALUE) {
                    if (stream->start_time != AV_NOPTS_VALUE)
                        pts -= stream->start_time;
                    int64_t atMs = av_rescale_q(pts, stream->time_base, AVRational { 1, 1000 });
                    int64_t skip = (m_skipUntilMs - atMs) * m_format.samplesPerSecond / 1000;
                    m_pendingAt = std::min(m_pending.size(), size_t(std::max<int64_t>(skip, 0)) * frameBytes);
                }
                m_skipUntilMs = -1;
            }
            av_frame_unref(m_frame);
            if (m_pendingAt < m_pending.size())
                return true;
            continue;
        }
        if (received != AVERROR(EAGAIN) || m_flushed)
            return false;
        if (m_endOfStream) {
            avcodec_send_packet(m_codec, nullptr);
            m_flushed = true;
            continue;
        }
        if (av_read_frame(m_input->Format(), m_packet) < 0) {
            m_endOfStream = true;
            continue;
        }
        if (m_packet->stream_index == m_input->SoundStream())
            avcodec_send_packet(m_codec, m_packet);
        av_packet_unref(m_packet);
    }
    return false;
}

size_t AudioDecoder::Read(BYTE* out, size_t size)
{
    size_t frameBytes = m_format.channels * 2u;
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
