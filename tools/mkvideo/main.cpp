// mkvideo DESCRIPTION CLIP: encodes the test clip a description gives (ClipDescription.h). The
// container comes from the clip's extension: .avi holds MPEG-4 video and 16-bit PCM sound, .mpg
// MPEG-1 video and MPEG audio layer 2, .mp2 sound alone. Encoding is bit-exact and single-threaded,
// so the same description always gives the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include "tools/mkvideo/ClipDescription.h"
#include "tools/mkvideo/TestPattern.h"

namespace {

// Owns the codec context; the stream belongs to the output context and goes with it.
struct Encoder {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    ~Encoder() { avcodec_free_context(&codec); }
};

// Returns false so that a caller can report and fail in one statement.
bool Fail(const char* what)
{
    std::fprintf(stderr, "mkvideo: %s\n", what);
    return false;
}

// Sends one frame (or, with null, the end) and writes every packet the encoder gives back.
bool Encode(AVFormatContext* output, Encoder& encoder, AVFrame* frame)
{
    if (avcodec_send_frame(encoder.codec, frame) < 0)
        return Fail("the encoder refused a frame");
    AVPacket* packet = av_packet_alloc();
    int result;
    // The loop ends with EAGAIN when the encoder wants another frame and with EOF once it is
    // drained; other results are failures.
    while ((result = avcodec_receive_packet(encoder.codec, packet)) >= 0) {
        // The encoder counts in its own time base, while the muxer may have picked another for the
        // stream when the header was written. Frame 1 at 25 per second becomes 3600 in a 1/90000
        // base.
        av_packet_rescale_ts(packet, encoder.codec->time_base, encoder.stream->time_base);
        packet->stream_index = encoder.stream->index;
        // This call takes over the packet's data and leaves the packet blank, so the loop can use
        // it again.
        if (av_interleaved_write_frame(output, packet) < 0) {
            av_packet_free(&packet);
            return Fail("cannot write a packet");
        }
    }
    av_packet_free(&packet);
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF;
}

// Adds one stream to the output. It has to run before the container's header is written, since the
// header describes the streams.
bool OpenEncoder(
    AVFormatContext* output, Encoder& encoder, AVCodecID id, const ClipDescription& clip, bool video)
{
    const AVCodec* found = avcodec_find_encoder(id);
    if (!found)
        return Fail("no encoder for the clip's codec");
    encoder.codec = avcodec_alloc_context3(found);
    AVCodecContext* c = encoder.codec;
    c->thread_count = 1;
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (video) {
        c->width = clip.width;
        c->height = clip.height;
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->time_base = AVRational { 1, clip.rate };
        c->framerate = AVRational { clip.rate, 1 };
        c->gop_size = 12;
        // Without B-frames, packets leave the encoder in display order.
        c->max_b_frames = 0;
        // Asks for a constant quantiser of 2 instead of a bit rate; global_quality is in lambda
        // units, hence the factor.
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * 2;
    } else {
        c->sample_fmt = AV_SAMPLE_FMT_S16;
        c->sample_rate = clip.sampleRate;
        // One tick is one sample, so WriteSound can use its sample count as the timestamp.
        c->time_base = AVRational { 1, clip.sampleRate };
        av_channel_layout_default(&c->ch_layout, 1);
        c->bit_rate = 64000;
    }
    // Such containers keep the codec's headers outside the packets. The flag has to be set before
    // avcodec_open2, which produces those headers.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, found, nullptr) < 0)
        return Fail("the encoder does not take the clip's settings");
    encoder.stream = avformat_new_stream(output, nullptr);
    encoder.stream->time_base = c->time_base;
    // Copied after opening, when the context holds the encoder's final settings and extra data.
    avcodec_parameters_from_context(encoder.stream->codecpar, c);
    return true;
}

bool WriteVideo(AVFormatContext* output, Encoder& encoder, const ClipDescription& clip, int frame)
{
    AVFrame* picture = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = clip.width;
    picture->height = clip.height;
    av_frame_get_buffer(picture, 0);
    std::vector<uint8_t> rgb = DrawTestPattern(clip.width, clip.height, frame, clip.frames);
    // The size stays the same; only RGB is turned into YUV 4:2:0.
    SwsContext* scale = sws_getContext(clip.width, clip.height, AV_PIX_FMT_RGB24, clip.width, clip.height,
        AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    const uint8_t* rows[1] = { rgb.data() };
    int stride[1] = { clip.width * 3 };
    sws_scale(scale, rows, stride, 0, clip.height, picture->data, picture->linesize);
    sws_freeContext(scale);
    // The time base is one frame, so the frame number is the timestamp.
    picture->pts = frame;
    bool ok = Encode(output, encoder, picture);
    av_frame_free(&picture);
    return ok;
}

// Writes one block of sound and moves written past it. A padded last block can leave written above
// total, so callers compare with "less than".
bool WriteSound(
    AVFormatContext* output, Encoder& encoder, const ClipDescription& clip, int64_t& written, int64_t total)
{
    // PCM reports 0 and takes blocks of any length; MPEG layer 2 takes 1152 samples. Of 8000
    // samples, PCM's eighth block has 832, while the seventh layer 2 block has 1088 and 64 of
    // silence.
    int size = encoder.codec->frame_size > 0 ? encoder.codec->frame_size : 1024;
    int n = int(std::min<int64_t>(size, total - written));
    if (encoder.codec->frame_size > 0)
        n = size; // fixed-size encoders take whole frames; the last one is padded with silence
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = clip.sampleRate;
    frame->nb_samples = n;
    av_channel_layout_default(&frame->ch_layout, 1);
    av_frame_get_buffer(frame, 0);
    auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
    for (int i = 0; i < n; ++i) {
        // The phase comes from the position in the whole clip, so the sine runs on from block to
        // block without a jump.
        int64_t at = written + i;
        samples[i] = at < total
            ? int16_t(std::lround(12000 * std::sin(2 * M_PI * clip.toneHz * double(at) / clip.sampleRate)))
            : 0;
    }
    frame->pts = written;
    written += n;
    bool ok = Encode(output, encoder, frame);
    av_frame_free(&frame);
    return ok;
}

// Opens the encoders, then the file, header, frames, encoder ends and trailer, in the order
// libavformat needs. Each step runs only while ok holds, but the clean-up at the end runs after
// any failed step.
bool WriteClip(const ClipDescription& clip, const std::string& path)
{
    AVFormatContext* output = nullptr;
    if (avformat_alloc_output_context2(&output, nullptr, nullptr, path.c_str()) < 0 || !output)
        return Fail("the clip's extension names no container");
    std::string format = output->oformat->name;
    bool mpeg = format == "mpeg" || format == "mp2";
    output->flags |= AVFMT_FLAG_BITEXACT;
    Encoder video, sound;
    bool ok = true;
    if (clip.HasVideo())
        ok = OpenEncoder(output, video, mpeg ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_MPEG4, clip, true);
    if (ok && clip.HasSound())
        ok = OpenEncoder(output, sound, mpeg ? AV_CODEC_ID_MP2 : AV_CODEC_ID_PCM_S16LE, clip, false);
    if (ok && avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        ok = Fail("cannot create the clip");
    if (ok && avformat_write_header(output, nullptr) < 0)
        ok = Fail("cannot write the clip's header");
    int64_t soundTotal = clip.HasSound() ? std::llround(clip.SoundSeconds() * clip.sampleRate) : 0;
    int64_t soundWritten = 0;
    // At 25 frames and 44100 samples per second, frame 0 has 1764 samples due: two blocks of 1152
    // go out, then the picture. For sound alone the first turn writes everything. Samples left
    // over after the last frame get a turn of their own, with soundTotal as the limit.
    for (int frame = 0; ok && (frame < (clip.HasVideo() ? clip.frames : 0) || soundWritten < soundTotal);) {
        // Interleave: sound up to the next frame's time, then the frame.
        int64_t soundDue = clip.HasVideo() && frame < clip.frames
            ? int64_t(frame + 1) * clip.sampleRate / clip.rate
            : soundTotal;
        while (ok && soundWritten < std::min(soundDue, soundTotal))
            ok = WriteSound(output, sound, clip, soundWritten, soundTotal);
        if (ok && clip.HasVideo() && frame < clip.frames)
            ok = WriteVideo(output, video, clip, frame);
        if (!clip.HasVideo() || frame < clip.frames)
            ++frame;
    }
    // A null frame makes the encoder hand over packets it still holds; they must be written before
    // the trailer.
    if (ok && clip.HasVideo())
        ok = Encode(output, video, nullptr);
    if (ok && clip.HasSound())
        ok = Encode(output, sound, nullptr);
    if (ok && av_write_trailer(output) < 0)
        ok = Fail("cannot finish the clip");
    // Also reached after a failure, and pb is null if the file was not opened.
    if (output->pb)
        avio_closep(&output->pb);
    avformat_free_context(output);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkvideo DESCRIPTION CLIP\n");
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    std::optional<ClipDescription> clip = ReadClipDescription(argv[1]);
    if (!clip)
        return 1;
    if (!WriteClip(*clip, argv[2])) {
        // Keeps a half-written file from passing for a finished clip.
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
