// Decodes arbitrary bytes as RLE8 and RLE4 into a bounded output; the first byte gives its size in
// units of 4 bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/HexInput.h"
#include "render/DibRleCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> input = FuzzInputBytes(data, size);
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
