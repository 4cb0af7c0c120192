/*
 * Reads, converts and writes WAVE data through small little-endian helpers, so the byte order of
 * the host does not matter. Reading walks the chunks until it has a supported format followed by
 * data, and conversion passes each sample through a signed 16-bit scale. The writer must be opened
 * before anything is appended, and it keeps the header in step with the bytes so far.
 */
#include "platform/backend/AudioFiles.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

    DWORD Le32(const BYTE* p)
    {
        return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
    }

    WORD Le16(const BYTE* p)
    {
        return WORD(p[0] | p[1] << 8);
    }

    void Put32(BYTE* p, DWORD v)
    {
        for (int i = 0; i < 4; ++i)
            p[i] = BYTE(v >> (8 * i));
    }

    void Put16(BYTE* p, WORD v)
    {
        p[0] = BYTE(v);
        p[1] = BYTE(v >> 8);
    }

    // Eight-bit samples are unsigned around 128, so 128 becomes 0, 0 becomes -32768 and 255
    // becomes 32512. Sixteen-bit samples are already signed.
    int SampleAt(const BYTE* frame, int channel, int bits)
    {
        return bits == 8 ? (int(frame[channel]) - 128) << 8 : int(int16_t(Le16(frame + 2 * channel)));
    }

    void PutSample(BYTE* out, int value, int bits)
    {
        // Undoes the widening in SampleAt: -32768 gives 0 and 32767 gives 255.
        if (bits == 8)
            *out = BYTE((value >> 8) + 128);
        else
            Put16(out, WORD(int16_t(value)));
    }

} // namespace

std::optional<PcmSound> ReadWaveFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0
        || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    PcmSound sound;
    bool haveFormat = false;
    // A chunk header is read only when all 8 of its bytes are present.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const BYTE* chunk = bytes.data() + at;
        const size_t size = Le32(chunk + 4), body = at + 8;
        // The loop condition keeps body within the file, so the subtraction cannot wrap, whereas
        // adding a huge size to body could where size_t has 32 bits.
        if (size > bytes.size() - body)
            return std::nullopt;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            const BYTE* f = chunk + 8;
            sound.format.channels = Le16(f + 2);
            sound.format.samplesPerSecond = Le32(f + 4);
            sound.format.bitsPerSample = Le16(f + 14);
            haveFormat = Le16(f) == 1 && (sound.format.channels == 1 || sound.format.channels == 2)
                && (sound.format.bitsPerSample == 8 || sound.format.bitsPerSample == 16)
                && sound.format.samplesPerSecond > 0;
            if (!haveFormat)
                return std::nullopt;
        } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
            // Data that comes before a format chunk is passed over, because its frame size is not
            // known yet.
            sound.samples.assign(bytes.begin() + long(body), bytes.begin() + long(body + size));
            size_t frame = size_t(sound.format.channels) * (sound.format.bitsPerSample / 8);
            // Drops a partial last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame, become 8.
            sound.samples.resize(sound.samples.size() - sound.samples.size() % frame);
            return sound;
        }
        // Chunks start on even offsets, so one of 5 bytes is followed by a pad byte.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

// Both formats need nonzero rates and channels and at least 8 bits, since they are used as
// divisors or frame sizes; ReadWaveFile returns only such sounds.
std::vector<BYTE> ConvertPcm(const PcmSound& sound, const AudioFormat& format)
{
    const AudioFormat& from = sound.format;
    if (from.samplesPerSecond == format.samplesPerSecond && from.channels == format.channels
        && from.bitsPerSample == format.bitsPerSample)
        return sound.samples;
    const size_t inFrame = size_t(from.channels) * (from.bitsPerSample / 8);
    const size_t outFrame = size_t(format.channels) * (format.bitsPerSample / 8);
    const size_t frames = sound.samples.size() / inFrame;
    // The product needs 64 bits: 200000 frames at 22050 Hz already pass the 32-bit limit.
    const size_t outFrames = size_t(uint64_t(frames) * format.samplesPerSecond / from.samplesPerSecond);
    std::vector<BYTE> out(outFrames * outFrame);
    for (size_t i = 0; i < outFrames; ++i) {
        // Rounds down to a source frame: going from 11025 to 22050 Hz, output frame 5 reads input
        // frame 2. The index stays below the input frame count.
        const BYTE* frame = sound.samples.data()
            + size_t(uint64_t(i) * from.samplesPerSecond / format.samplesPerSecond) * inFrame;
        int left = SampleAt(frame, 0, from.bitsPerSample);
        int right = from.channels == 2 ? SampleAt(frame, 1, from.bitsPerSample) : left;
        BYTE* target = out.data() + i * outFrame;
        const int step = format.bitsPerSample / 8;
        if (format.channels == 1) {
            PutSample(target, (left + right) / 2, format.bitsPerSample);
        } else {
            PutSample(target, left, format.bitsPerSample);
            PutSample(target + step, right, format.bitsPerSample);
        }
    }
    return out;
}

WaveFileWriter::~WaveFileWriter()
{
    Close();
}

bool WaveFileWriter::Open(const std::string& path, const AudioFormat& format)
{
    // Finishes any file still open before its handle is overwritten.
    Close();
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file)
        return false;
    m_format = format;
    m_bytes = 0;
    WriteHeader();
    return true;
}

void WaveFileWriter::WriteHeader()
{
    BYTE header[44];
    std::memcpy(header, "RIFF", 4);
    // The RIFF size leaves out its own 8-byte prefix, so 100 sample bytes give 136 here and 100 in
    // the data chunk.
    Put32(header + 4, DWORD(36 + m_bytes));
    std::memcpy(header + 8, "WAVEfmt ", 8);
    Put32(header + 16, 16);
    Put16(header + 20, 1);
    Put16(header + 22, m_format.channels);
    Put32(header + 24, m_format.samplesPerSecond);
    Put32(header + 28, m_format.BytesPerSecond());
    Put16(header + 32, WORD(m_format.channels * (m_format.bitsPerSample / 8)));
    Put16(header + 34, m_format.bitsPerSample);
    std::memcpy(header + 36, "data", 4);
    Put32(header + 40, DWORD(m_bytes));
    std::fseek(m_file, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof header, m_file);
    // Returns to the end so that the next append does not overwrite samples.
    std::fseek(m_file, 0, SEEK_END);
}

bool WaveFileWriter::Append(const BYTE* data, size_t size)
{
    if (!m_file)
        return false;
    bool written = std::fwrite(data, 1, size, m_file) == size;
    m_bytes += size;
    WriteHeader();
    // Pushes samples and header out together, so the file can be read between appends.
    std::fflush(m_file);
    return written;
}

void WaveFileWriter::Close()
{
    if (m_file)
        std::fclose(m_file);
    // Clearing the handle lets Close run again, as the destructor does after an explicit Close.
    m_file = nullptr;
}

bool WriteWaveFile(const std::string& path, const AudioFormat& format, const std::vector<BYTE>& samples)
{
    // The destructor closes the file on return, whether or not the append succeeded.
    WaveFileWriter writer;
    return writer.Open(path, format) && writer.Append(samples.data(), samples.size());
}

} // namespace platform
