// PCM sound in WAVE files for the audio devices: reading a file's samples, converting them to the
// format a device works in (nearest-frame rate change, channel copy or average, width change),
// and writing a WAVE file whose sizes are brought up to date as samples are added.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/AudioSink.h"

namespace platform {

struct PcmSound {
    AudioFormat format;
    std::vector<BYTE> samples;
};

// PCM of 8 or 16 bits, 1 or 2 channels; nothing for anything else.
std::optional<PcmSound> ReadWaveFile(const std::string& path);
std::vector<BYTE> ConvertPcm(const PcmSound& sound, const AudioFormat& format);

// A WAVE file that grows: the 44-byte header is rewritten with every append.
class WaveFileWriter {
public:
    WaveFileWriter() = default;
    ~WaveFileWriter();
    WaveFileWriter(const WaveFileWriter&) = delete;
    WaveFileWriter& operator=(const WaveFileWriter&) = delete;

    bool Open(const std::string& path, const AudioFormat& format);
    bool IsOpen() const { return m_file != nullptr; }
    const AudioFormat& Format() const { return m_format; }
    bool Append(const BYTE* data, size_t size);
    void Close();

private:
    void WriteHeader();
    std::FILE* m_file = nullptr;
    AudioFormat m_format;
    size_t m_bytes = 0;
};

// Writes a whole WAVE file.
bool WriteWaveFile(const std::string& path, const AudioFormat& format, const std::vector<BYTE>& samples);

} // namespace platform
