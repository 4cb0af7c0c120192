// Enhanced metafiles from outside input: SetEnhMetaFileBits checks every record, and a picture it
// accepts is read back (header, palette, bits; a picture made from those bits gives them back) and played
// into a small true-colour bitmap, once at its own size and once stretched and mirrored.
#include <cstdint>
#include <vector>

#include "fuzz/HexInput.h"
#include "platform/win32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> input = FuzzInputBytes(data, size);
    HENHMETAFILE picture = SetEnhMetaFileBits(UINT(input.size()), input.data());
    if (!picture)
        return 0;
    ENHMETAHEADER header;
    GetEnhMetaFileHeader(picture, sizeof(header), &header);
    std::vector<PALETTEENTRY> palette(GetEnhMetaFilePaletteEntries(picture, 0, nullptr));
    GetEnhMetaFilePaletteEntries(picture, UINT(palette.size()), palette.data());
    std::vector<BYTE> bits(GetEnhMetaFileBits(picture, 0, nullptr));
    GetEnhMetaFileBits(picture, UINT(bits.size()), bits.data());
    // The picture made from a picture's bits gives the same bits back.
    HENHMETAFILE copy = SetEnhMetaFileBits(UINT(bits.size()), bits.data());
    if (!copy)
        __builtin_trap();
    std::vector<BYTE> copyBits(GetEnhMetaFileBits(copy, 0, nullptr));
    GetEnhMetaFileBits(copy, UINT(copyBits.size()), copyBits.data());
    DeleteEnhMetaFile(copy);
    if (copyBits != bits)
        __builtin_trap();

    BITMAPINFO info {};
    info.bmiHeader = BITMAPINFOHEADER { sizeof(BITMAPINFOHEADER), 64, -64, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* pixels = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    RECT own { 0, 0, 64, 64 };
    PlayEnhMetaFile(dc, picture, &own);
    RECT mirrored { 60, 50, 4, 2 };
    PlayEnhMetaFile(dc, picture, &mirrored);
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteEnhMetaFile(picture);
    return 0;
}
