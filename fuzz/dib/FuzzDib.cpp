// Hands a packed DIB from outside input to CreateDIBitmap, CreateDIBSection, SetDIBits,
// SetDIBitsToDevice and StretchDIBits. The first byte chooses the colour usage (bit 0) and the
// stretch of the destination; the rest is the header, colour table and bits. Bad headers must fail
// every call; good ones draw. The calls read only what the header describes, so the harness gives
// them a header block of the longest form (zeros past the input) and bits padded to the size the
// header implies.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/HexInput.h"
#include "platform/raster/DibFormat.h"
#include "platform/win32.h"

namespace {

constexpr size_t LongestHeaderBlock = 124 + 12 + 256 * 4;
// A bitmap costs what it holds: a header of a few bytes may describe millions of pixels, which
// every call then converts, so larger images are left out.
constexpr size_t LargestImage = size_t(8) << 20;
constexpr int64_t MostPixels = int64_t(1) << 18;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> input = FuzzInputBytes(data, size);
    if (input.empty())
        return 0;
    uint8_t selector = input[0];
    UINT usage = selector & 1 ? DIB_PAL_COLORS : DIB_RGB_COLORS;
    std::vector<uint8_t> header(std::max(LongestHeaderBlock, input.size() - 1), 0);
    std::copy(input.begin() + 1, input.end(), header.begin());
    auto* info = reinterpret_cast<BITMAPINFO*>(header.data());

    // What the calls will read: the header block as they see it, and the bits it implies.
    platform::DibFormat format;
    bool valid = platform::ParseDibHeader(info, SIZE_MAX, usage, format);
    if (valid && (format.imageBytes > LargestImage || int64_t(format.width) * format.height > MostPixels))
        return 0;
    std::vector<uint8_t> bits(valid ? format.imageBytes : 16, 0);
    if (valid && input.size() - 1 > format.headerBytes)
        std::memcpy(bits.data(), input.data() + 1 + format.headerBytes,
            std::min(input.size() - 1 - format.headerBytes, bits.size()));

    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 48, 32);
    HGDIOBJ previous = SelectObject(memory, target);
    LONG width = valid ? format.width : 4, height = valid ? format.height : 4;
    HBITMAP made = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, bits.data(), info, usage);
    void* sectionBits = nullptr;
    HBITMAP section = CreateDIBSection(screen, info, usage, &sectionBits, nullptr, 0);
    int set = SetDIBits(screen, target, 0, UINT(height), bits.data(), info, usage);
    int drawn = SetDIBitsToDevice(
        memory, -3, 2, DWORD(width), DWORD(height), 1, 1, 0, UINT(height), bits.data(), info, usage);
    int w = (selector >> 1) & 0x3F, h = selector >> 4;
    int stretched = StretchDIBits(memory, 40, 30, -w - 1, -h - 1, 0, 0, width, height, bits.data(), info,
        usage, (selector & 2) ? SRCINVERT : SRCCOPY);
    // A header the checks refuse must fail every call.
    if (!valid && (made || section || set || drawn || stretched))
        __builtin_trap();
    DeleteObject(made);
    DeleteObject(section);
    SelectObject(memory, previous);
    DeleteObject(target);
    DeleteDC(memory);
    DeleteDC(screen);
    return 0;
}
