#include "platform/raster/Dib.h"

#include <algorithm>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/raster/Bitmap.h"
#include "platform/raster/BitmapInternal.h"
#include "platform/raster/Colors.h"
#include "platform/raster/ColorsInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/DibFormat.h"
#include "platform/raster/DibInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/Palette.h"
#include "platform/raster/PaletteInternal.h"
#include "platform/raster/PixelConverter.h"
#include "platform/raster/Surface.h"
#include "platform/raster/SystemPalette.h"

namespace platform {

namespace {

    // The colour table of an 8-bit DIB read through the default palette: the static colours at both
    // ends, a 6 x 6 x 6 colour cube and a grey ramp between.
    std::vector<RGBQUAD> DefaultEightBitTable()
    {
        std::vector<RGBQUAD> table(256, RGBQUAD { 0, 0, 0, 0 });
        const auto& statics = DefaultPaletteEntries();
        for (UINT i = 0; i < statics.size(); ++i)
            table[StaticIndex(i)] = RGBQUAD { statics[i].peBlue, statics[i].peGreen, statics[i].peRed, 0 };
        size_t at = 10;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    table[at++] = RGBQUAD { BYTE(b * 51), BYTE(g * 51), BYTE(r * 51), 0 };
        for (int i = 1; at < 246; ++i)
            table[at++] = RGBQUAD { BYTE(i * 23), BYTE(i * 23), BYTE(i * 23), 0 };
        return table;
    }

    // The colours GetDIBits answers for a depth of 8 bits or fewer: a DIB section's own at its own
    // depth, black and white at 1 bit, the 16 display colours at 4, else the DC's palette at 8 (the
    // display's colours for the default palette).
    std::vector<RGBQUAD> TableFor(const BitmapObject& bitmap, int bitCount, const DeviceContext& dc)
    {
        const Surface& s = *bitmap.m_surface;
        size_t size = size_t(1) << bitCount;
        if (s.BitsPerPixel() == bitCount && s.m_colors && (bitmap.m_dibSection || bitCount == 1)) {
            std::vector<RGBQUAD> table = s.m_colors->Entries();
            table.resize(size, RGBQUAD { 0, 0, 0, 0 });
            return table;
        }
        if (bitCount == 1)
            return MonochromeColors()->Entries();
        if (bitCount == 4)
            return VgaColors()->Entries();
        const auto* palette = static_cast<const PaletteObject*>(dc.m_attributes.palette.get());
        if (!palette || palette->m_stock) {
            if (UsesSystemPalette(s))
                return s.m_colors->Entries();
            return DefaultEightBitTable();
        }
        std::vector<RGBQUAD> table(size, RGBQUAD { 0, 0, 0, 0 });
        for (size_t i = 0; i < size && i < palette->m_entries.size(); ++i)
            table[i] = RgbToQuad(palette->Color(UINT(i)));
        return table;
    }

    void WriteColorTable(BITMAPINFO* info, const std::vector<RGBQUAD>& table, UINT usage, bool core)
    {
        BYTE* at = reinterpret_cast<BYTE*>(info) + info->bmiHeader.biSize;
        for (size_t i = 0; i < table.size(); ++i) {
            if (usage == DIB_PAL_COLORS) {
                WORD index = WORD(i);
                std::memcpy(at + i * 2, &index, 2);
            } else if (core) {
                std::memcpy(at + i * 3, &table[i], 3);
            } else {
                std::memcpy(at + i * 4, &table[i], 4);
            }
        }
    }

    // 4-bit pixels two a byte, the first in the high half, over a cleared row.
    void PackNibbles(const uint32_t* in, BYTE* out, int count)
    {
        int pairs = count / 2;
        for (int i = 0; i < pairs; ++i)
            out[i] = BYTE((in[2 * i] & 0xF) << 4 | (in[2 * i + 1] & 0xF));
        if (count & 1)
            out[pairs] = BYTE((in[count - 1] & 0xF) << 4);
    }

    // The first `width` pixels of a 1-bit row over those of another; the rest of its last byte stays.
    void CopyBitRow(const BYTE* in, BYTE* out, int width)
    {
        const size_t whole = size_t(width / 8);
        std::memcpy(out, in, whole);
        if (const int rest = width % 8) {
            const BYTE mask = BYTE(0xFF << (8 - rest));
            out[whole] = BYTE((out[whole] & ~mask) | (in[whole] & mask));
        }
    }

    // Copies rows between a bitmap and DIB bits; `toDib` picks the direction.
    int TransferRows(BitmapObject& bitmap, const DibFormat& f, void* bits, UINT start, UINT lines, bool toDib,
        const DeviceContext& dc)
    {
        Surface& s = *bitmap.m_surface;
        if (start >= UINT(f.height))
            return 0;
        UINT count = std::min<UINT>(lines, UINT(f.height) - start);
        // The band of DIB rows [start, start + count), counted from the bottom (from the top for a
        // top-down DIB), is a surface of its own.
        auto dib = DibSurface(f, bits, int(count), &dc);
        int width = std::min(s.Width(), int(f.width));
        MonochromeRules none;
        const Surface& from = toDib ? static_cast<const Surface&>(s) : *dib;
        Surface& to = toDib ? *dib : s;
        PixelConverter converter(from, to, none);
        // 8-bit and 4-bit DIBs into 32-bit bitmaps (the common case) go through the colour table in
        // one step; 4-bit DIBs are packed from the converted row in one.
        bool bytesToWords
            = !toDib && dib->BitsPerPixel() == 8 && s.BitsPerPixel() == 32 && converter.ByTable();
        bool nibblesToWords
            = !toDib && dib->BitsPerPixel() == 4 && s.BitsPerPixel() == 32 && converter.ByTable();
        bool wordsToNibbles = toDib && dib->BitsPerPixel() == 4;
        // 1-bit DIBs into 1-bit bitmaps of their two colours go as bytes.
        bool bitsAsBytes = !toDib && dib->BitsPerPixel() == 1 && s.BitsPerPixel() == 1
            && (converter.Identity()
                || (converter.ByTable() && s.FromRgb(dib->ToRgb(0)) == 0 && s.FromRgb(dib->ToRgb(1)) == 1));
        // Top-down rows laid out as the bitmap's, without padding bits, go in one copy.
        if (bitsAsBytes && f.topDown && !s.BottomUp() && int(f.height) == s.Height() && f.stride == s.Stride()
            && s.Width() == int(f.width) && int64_t(s.Stride()) * 8 == s.Width()) {
            std::memcpy(s.Row(int(start)), dib->Row(0), size_t(count) * size_t(s.Stride()));
            return int(count);
        }
        // A row of pixel words for the rows that go through them.
        std::vector<uint32_t> row(
            toDib || !(bytesToWords || nibblesToWords || bitsAsBytes) ? size_t(std::max(width, 1)) : 0);
        for (UINT i = 0; i < count; ++i) {
            // Band row i from its first stored row; the matching bitmap row counts from the bottom
            // for a bottom-up DIB and from the top for a top-down one.
            int dibRow = f.topDown ? int(i) : int(count - 1 - i);
            int line = int(start + i);
            int bitmapRow = f.topDown ? line : s.Height() - 1 - line;
            if (toDib)
                std::memset(dib->Row(dibRow), 0, size_t(f.stride));
            if (bitmapRow < 0 || bitmapRow >= s.Height())
                continue;
            if (toDib) {
                s.ReadRow(bitmapRow, 0, width, row.data());
                converter.Convert(row.data(), row.data(), size_t(width));
                if (wordsToNibbles)
                    PackNibbles(row.data(), dib->Row(dibRow), width);
                else
                    to.WriteRow(dibRow, 0, width, row.data());
            } else if (bytesToWords) {
                converter.ConvertBytes(
                    dib->Row(dibRow), reinterpret_cast<uint32_t*>(s.Row(bitmapRow)), size_t(width));
            } else if (bitsAsBytes) {
                CopyBitRow(dib->Row(dibRow), s.Row(bitmapRow), width);
            } else if (nibblesToWords) {
                converter.ConvertNibbles(
                    dib->Row(dibRow), reinterpret_cast<uint32_t*>(s.Row(bitmapRow)), size_t(width));
            } else {
                dib->ReadRow(dibRow, 0, width, row.data());
                converter.Convert(row.data(), row.data(), size_t(width));
                s.WriteRow(bitmapRow, 0, width, row.data());
            }
        }
        return int(count);
    }

} // namespace

BITMAPINFOHEADER DescribeDibSection(const BitmapObject& bitmap)
{
    const Surface& s = *bitmap.m_surface;
    BITMAPINFOHEADER h {};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = s.Width();
    h.biHeight = s.BottomUp() ? s.Height() : -s.Height();
    h.biPlanes = 1;
    h.biBitCount = WORD(s.BitsPerPixel());
    h.biCompression = bitmap.m_compression;
    h.biSizeImage = DWORD(s.SizeBytes());
    h.biClrUsed = s.Indexed() && s.m_colors ? DWORD(s.m_colors->Entries().size()) : 0;
    return h;
}

} // namespace platform

using platform::DibFormat;

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
    if (bits)
        *bits = nullptr;
    DibFormat f;
    auto dc = platform::LookupDC(hdc);
    if (section || !platform::ParseDibHeader(info, SIZE_MAX, usage, f) || (usage == DIB_PAL_COLORS && !dc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto surface = std::make_shared<platform::Surface>(f.width, f.height, f.bitCount, !f.topDown);
    if (!surface->Bits()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (f.bitCount > 8) {
        surface->SetMasks(f.masks[0], f.masks[1], f.masks[2]);
    } else {
        auto view = platform::DibSurface(f, surface->Bits(), 1, dc.get());
        surface->m_colors = view->m_colors;
    }
    auto bitmap = std::make_shared<platform::BitmapObject>(surface);
    bitmap->m_dibSection = true;
    bitmap->m_compression = f.compression;
    if (bits)
        *bits = surface->Bits();
    return HBITMAP(platform::InsertGdiObject(bitmap));
}

HBITMAP CreateDIBitmap(
    HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info, UINT usage)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc || !header) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LONG width, height;
    if (header->biSize == sizeof(BITMAPCOREHEADER)) {
        const auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(header);
        width = core->bcWidth;
        height = core->bcHeight;
    } else if (header->biSize >= sizeof(BITMAPINFOHEADER)) {
        width = header->biWidth;
        height = header->biHeight == LONG(0x80000000) ? 0 : std::abs(header->biHeight);
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DibFormat f;
    if ((init & CBM_INIT) && (!bits || !platform::ParseDibHeader(info, SIZE_MAX, usage, f))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (width <= 0 || height <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, width, height);
    if (!bitmap)
        return nullptr;
    if ((init & CBM_INIT) && !SetDIBits(hdc, bitmap, 0, UINT(f.height), bits, info, usage)) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

int GetDIBits(HDC hdc, HBITMAP handle, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage)
{
    auto dc = platform::LookupDC(hdc);
    auto bitmap = platform::LookupBitmap(handle);
    if (!dc || !bitmap || !info || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const platform::Surface& s = *bitmap->m_surface;
    BITMAPINFOHEADER& h = info->bmiHeader;
    bool core = h.biSize == sizeof(BITMAPCOREHEADER);
    if (!core && h.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    if (!core && h.biBitCount == 0) {
        if (bits)
            return 0;
        // The first query: the bitmap's own description.
        h.biWidth = s.Width();
        h.biHeight = s.Height();
        h.biPlanes = 1;
        h.biBitCount = WORD(s.BitsPerPixel());
        h.biCompression = s.BitsPerPixel() == 16 ? BI_BITFIELDS : BI_RGB;
        h.biSizeImage = DWORD(platform::AlignedStride(s.Width(), s.BitsPerPixel()) * s.Height());
        h.biXPelsPerMeter = h.biYPelsPerMeter = 0;
        h.biClrUsed = h.biClrImportant = 0;
        if (s.BitsPerPixel() == 16) {
            DWORD masks[3] = { s.RedMask(), s.GreenMask(), s.BlueMask() };
            std::memcpy(info->bmiColors, masks, sizeof(masks));
        }
        return TRUE;
    }
    DibFormat f;
    WORD bitCount = core ? reinterpret_cast<BITMAPCOREHEADER*>(&h)->bcBitCount : h.biBitCount;
    if (!core) {
        // The colour table is ours to write: its count is not the caller's to give.
        h.biClrUsed = 0;
        if (h.biCompression == BI_BITFIELDS && bitCount == 16 && !bits) {
            DWORD masks[3] = { 0xF800, 0x07E0, 0x001F };
            std::memcpy(info->bmiColors, masks, sizeof(masks));
        }
    }
    if (!platform::ParseDibHeader(info, SIZE_MAX, usage, f))
        return 0;
    if (bitCount <= 8)
        platform::WriteColorTable(info, platform::TableFor(*bitmap, bitCount, *dc), usage, core);
    if (!core)
        h.biSizeImage = DWORD(f.imageBytes);
    if (!bits)
        return TRUE;
    // Re-read the header now that the colour table is in place.
    platform::ParseDibHeader(info, SIZE_MAX, usage, f);
    return platform::TransferRows(*bitmap, f, bits, start, lines, true, *dc);
}

int SetDIBits(
    HDC hdc, HBITMAP handle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    auto dc = platform::LookupDC(hdc);
    auto bitmap = platform::LookupBitmap(handle);
    DibFormat f;
    if (!bitmap || !bits || !platform::ParseDibHeader(info, SIZE_MAX, usage, f)
        || (usage == DIB_PAL_COLORS && !dc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!dc) {
        HDC screen = platform::CreateScreenDC();
        int copied = platform::TransferRows(
            *bitmap, f, const_cast<void*>(bits), start, lines, false, *platform::LookupDC(screen));
        DeleteDC(screen);
        return copied;
    }
    int copied = platform::TransferRows(*bitmap, f, const_cast<void*>(bits), start, lines, false, *dc);
    if (bitmap->m_selectedIn)
        bitmap->m_selectedIn->Touched(RECT { 0, 0, bitmap->m_surface->Width(), bitmap->m_surface->Height() });
    return copied;
}
