// Decodes arbitrary bytes as RLE8 and RLE4 into a bounded output; the first byte gives its size in
// units of 4 bytes. An input that starts with '#' is written in hexadecimal after that first comment
// line (the seed corpus is).
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "playback/DibRleCodec.h"

namespace {

std::vector<BYTE> FromHex(const uint8_t* data, size_t size)
{
    std::vector<BYTE> bytes;
    int high = -1;
    size_t start = 0;
    while (start < size && data[start] != '\n')
        ++start;
    for (size_t i = start; i < size; ++i) {
        if (!std::isxdigit(data[i]))
            continue;
        int v = std::isdigit(data[i]) ? data[i] - '0' : (std::tolower(data[i]) - 'a' + 10);
        if (high < 0) {
            high = v;
        } else {
            bytes.push_back(BYTE(high * 16 + v));
            high = -1;
        }
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> input
        = size && data[0] == '#' ? FromHex(data, size) : std::vector<BYTE>(data, data + size);
    if (input.empty())
        return 0;
    DWORD destSize = DWORD(input[0]) * 4;
    std::vector<BYTE> dest(destSize + 1);
    const BYTE* code = input.data() + 1;
    DWORD codeSize = DWORD(input.size() - 1);
    if (DecodeRle8(code, codeSize, dest.data(), destSize) > destSize
        || DecodeRle4(code, codeSize, dest.data(), destSize) > destSize
        || DecodeRle8Rows(code, codeSize, dest.data(), destSize, 8) > destSize)
        std::abort();
    return 0;
}
