/*
 * Opens a host file through stdio, hands it to FFmpeg's demuxer as a custom I/O context and
 * condenses the streams into a MediaInfo. Open builds the Reader first, then the format context
 * that reads through it; ReadStreams then picks at most one video and one sound stream and checks
 * size, rate and length. A failed step returns null with a result code, and the half-built
 * MediaInput cleans up in its destructor. Teardown runs in reverse: the format context is closed
 * before the Reader beneath it goes.
 */
#include "platform/mm/MediaInput.h"

#include <cstdio>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace platform {

namespace {

    constexpr int ReadBufferSize = 64 * 1024;
    // The containers a media file may be in.
    constexpr char Containers[]
        = "avi,mov,mp4,m4a,matroska,webm,mpeg,mpegts,mpegvideo,m4v,wav,mp3,ogg,flac,aiff";

    void QuietLibraries()
    {
        // The log level is a process-wide setting of FFmpeg, so setting it once covers later opens
        // too.
        static std::once_flag once;
        std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
    }

    // Nested files (playlists, references) are never opened.
    int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
    {
        return AVERROR(EPERM);
    }

} // namespace

// Owns the file and the I/O context that FFmpeg calls back into. It lives on the heap behind
// m_reader, so the address given to FFmpeg as opaque stays valid as long as the MediaInput does.
struct MediaInput::Reader {
    std::FILE* file = nullptr;
    AVIOContext* io = nullptr;

    ~Reader()
    {
        if (io) {
            // The buffer is freed through io->buffer because FFmpeg may have replaced the one it
            // was given, and avio_context_free does not free it.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        if (file)
            std::fclose(file);
    }

    static int Read(void* opaque, uint8_t* buffer, int size)
    {
        size_t n = std::fread(buffer, 1, size_t(size), static_cast<Reader*>(opaque)->file);
        // FFmpeg wants AVERROR_EOF, not 0, when no bytes are left; a short read simply returns its
        // count.
        return n == 0 ? AVERROR_EOF : int(n);
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        std::FILE* file = static_cast<Reader*>(opaque)->file;
        // AVSEEK_SIZE asks for the length instead of a move, so the old position is put back after
        // measuring.
        if (whence == AVSEEK_SIZE) {
            long at = std::ftell(file);
            if (std::fseek(file, 0, SEEK_END) != 0)
                return -1;
            long size = std::ftell(file);
            std::fseek(file, at, SEEK_SET);
            return size;
        }
        // AVSEEK_FORCE is an extra bit on top of SEEK_SET, SEEK_CUR or SEEK_END, and fseek would
        // not understand the combined value.
        whence &= ~AVSEEK_FORCE;
        if (std::fseek(file, long(offset), whence) != 0)
            return -1;
        return std::ftell(file);
    }
};

MediaInput::~MediaInput()
{
    if (m_format) {
        // The Reader owns this I/O context and frees it when m_reader is destroyed, after this
        // body; detaching it keeps the close from touching it.
        m_format->pb = nullptr;
        avformat_close_input(&m_format);
    }
}

std::unique_ptr<MediaInput> MediaInput::Open(const std::string& hostPath, MediaOpenResult& result)
{
    QuietLibraries();
    std::unique_ptr<MediaInput> input(new MediaInput);
    input->m_reader = std::make_unique<Reader>();
    Reader& reader = *input->m_reader;
    reader.file = std::fopen(hostPath.c_str(), "rb");
    if (!reader.file) {
        result = MediaOpenResult::NotFound;
        return nullptr;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(ReadBufferSize));
    reader.io = avio_alloc_context(buffer, ReadBufferSize, 0, &reader, Reader::Read, nullptr, Reader::Seek);
    if (!buffer || !reader.io) {
        // Without a context nothing else owns the buffer; with one, ~Reader frees it.
        if (!reader.io)
            av_free(buffer);
        result = MediaOpenResult::Damaged;
        return nullptr;
    }
    input->m_format = avformat_alloc_context();
    AVFormatContext* format = input->m_format;
    format->pb = reader.io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = RefuseNestedOpen;
    format->format_whitelist = av_strdup(Containers);
    format->protocol_whitelist = av_strdup("none");
    if (avformat_open_input(&input->m_format, nullptr, nullptr, nullptr) < 0) {
        // avformat_open_input frees the context on failure.
        input->m_format = nullptr;
        result = MediaOpenResult::NotMedia;
        return nullptr;
    }
    result = input->ReadStreams();
    if (result != MediaOpenResult::Opened)
        return nullptr;
    return input;
}

MediaOpenResult MediaInput::ReadStreams()
{
    if (avformat_find_stream_info(m_format, nullptr) < 0)
        return MediaOpenResult::Damaged;
    m_videoStream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    m_soundStream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // A missing stream comes back as a negative error code; clamping turns any such code into the
    // -1 that stands for none.
    m_videoStream = std::max(m_videoStream, -1);
    m_soundStream = std::max(m_soundStream, -1);
    // A still picture attached to a sound file (a cover) is not video.
    if (m_videoStream >= 0 && (m_format->streams[m_videoStream]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        m_videoStream = -1;
    if (m_videoStream < 0 && m_soundStream < 0)
        return MediaOpenResult::NotMedia;
    if (m_videoStream >= 0) {
        AVStream* stream = m_format->streams[m_videoStream];
        const AVCodecParameters* codec = stream->codecpar;
        if (!avcodec_find_decoder(codec->codec_id) || codec->width <= 0 || codec->height <= 0
            || codec->width > MaxMediaPictureSide || codec->height > MaxMediaPictureSide)
            return MediaOpenResult::Damaged;
        // The average rate may be unknown, with a zero numerator; r_frame_rate then stands in. A
        // rate of 30000/1001, about 29.97, passes the range check below.
        AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) > 1000 || av_q2d(rate) < 0.01)
            return MediaOpenResult::Damaged;
        m_info.hasVideo = true;
        m_info.width = codec->width;
        m_info.height = codec->height;
        m_info.rateNumerator = rate.num;
        m_info.rateDenominator = rate.den;
    }
    if (m_soundStream >= 0) {
        const AVCodecParameters* codec = m_format->streams[m_soundStream]->codecpar;
        if (!avcodec_find_decoder(codec->codec_id) || codec->sample_rate <= 0
            || codec->ch_layout.nb_channels <= 0)
            m_soundStream = -1; // sound that cannot be decoded is left out; the picture still plays
        else
            m_info.hasSound = true;
    }
    if (!m_info.hasVideo && !m_info.hasSound)
        return MediaOpenResult::Damaged;
    // The length: the longest stream, else the container's duration.
    int64_t lengthMs = 0;
    for (int index : { m_videoStream, m_soundStream }) {
        if (index < 0)
            continue;
        AVStream* stream = m_format->streams[index];
        // An unknown duration is AV_NOPTS_VALUE, which is negative, so this test skips it.
        if (stream->duration > 0)
            lengthMs = std::max(
                lengthMs, av_rescale_q(stream->duration, stream->time_base, AVRational { 1, 1000 }));
    }
    // The container's duration counts in AV_TIME_BASE units, millionths of a second: 2500000
    // becomes 2500 ms.
    if (lengthMs <= 0 && m_format->duration > 0)
        lengthMs = av_rescale(m_format->duration, 1000, AV_TIME_BASE);
    if (lengthMs <= 0 || lengthMs > int64_t(24) * 3600 * 1000)
        return MediaOpenResult::Damaged;
    m_info.lengthMs = lengthMs;
    // Frames are length times rate, rounded to the nearest: 10000 ms at 30000/1001 gives 299.7, so
    // 300. A very short video still counts one frame.
    if (m_info.hasVideo)
        m_info.frameCount = std::max<int64_t>(
            1, av_rescale(lengthMs, m_info.rateNumerator, int64_t(m_info.rateDenominator) * 1000));
    return MediaOpenResult::Opened;
}

} // namespace platform
