// WAVE files built from readable parts.
#pragma once

#include <string>

#include "platform/base/WinTypes.h"

namespace wavefixtures {

// Low byte first, whatever the host's byte order; bits above 16 are dropped, so 0x12345 becomes
// 0x45, 0x23.
inline std::string Le16(unsigned v)
{
    return { char(v), char(v >> 8) };
}

inline std::string Le32(DWORD v)
{
    return { char(v), char(v >> 8), char(v >> 16), char(v >> 24) };
}

inline std::string Chunk(const std::string& id, const std::string& data)
{
    // The size leaves out the pad byte that keeps the next chunk on an even offset: 3 data bytes
    // store size 3 but take up 4.
    return id + Le32(DWORD(data.size())) + data + (data.size() % 2 ? std::string(1, '\0') : "");
}

inline std::string Riff(const std::string& body)
{
    // The size counts the body, "WAVE" included, but not these first 8 bytes.
    return "RIFF" + Le32(DWORD(body.size())) + body;
}

// The 16-byte PCM record.
inline std::string Fmt(unsigned tag, unsigned channels, DWORD rate, unsigned bits)
{
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * channels * bits / 8)
        + Le16(channels * bits / 8) + Le16(bits);
}

inline std::string Wave(const std::string& format, const std::string& samples)
{
    return Riff("WAVE" + Chunk("fmt ", format) + Chunk("data", samples));
}

} // namespace wavefixtures
