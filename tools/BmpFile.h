// Uncompressed bottom-up BMP files for the build tools: the headers and writing the file.
#pragma once

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

inline void PutLittle(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// The file header and a 40-byte info header for an image of imageSize bytes whose colour table
// of colourCount entries follows the headers; the caller appends the table, then the rows.
inline std::vector<uint8_t> BmpHeaders(
    uint32_t width, uint32_t height, uint16_t bitCount, uint32_t imageSize, uint32_t colourCount)
{
    const uint32_t headerSize = 14 + 40 + 4 * colourCount;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLittle(out, headerSize + imageSize, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, headerSize, 4);
    PutLittle(out, 40, 4);
    PutLittle(out, width, 4);
    PutLittle(out, height, 4);
    PutLittle(out, 1, 2);
    PutLittle(out, bitCount, 2);
    PutLittle(out, 0, 4);
    PutLittle(out, imageSize, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, colourCount, 4);
    PutLittle(out, 0, 4);
    return out;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
