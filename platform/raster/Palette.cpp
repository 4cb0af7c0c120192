/*
 * Backs the palette calls with a vector of colour entries held behind a handle. A palette is built
 * from a LOGPALETTE, selected into a DC and then realized, which passes it to the system palette
 * along with the background choice that selection stored on the DC. Changing entries clears the
 * realized mark. Calls that take a handle look it up before using it, and a failed lookup sets the
 * last error and returns that call's own failure value.
 */
#include "platform/raster/Palette.h"

#include <algorithm>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/metafile/MetafileRecording.h"
#include "platform/raster/Colors.h"
#include "platform/raster/ColorsInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/PaletteInternal.h"
#include "platform/raster/Screen.h"
#include "platform/raster/Surface.h"
#include "platform/raster/SystemPalette.h"
#include "platform/raster/TestHooks.h"

namespace platform {

DWORD PaletteObject::Type() const
{
    return OBJ_PAL;
}

// A null buffer asks only for the size needed; a buffer too small for a WORD is left untouched and
// gives 0.
int PaletteObject::Describe(int size, void* buffer) const
{
    // A palette describes itself as its entry count, a WORD.
    if (!buffer)
        return sizeof(WORD);
    if (size < int(sizeof(WORD)))
        return 0;
    WORD count = WORD(m_entries.size());
    std::memcpy(buffer, &count, sizeof(count));
    return sizeof(WORD);
}

// An index past the end falls back to entry 0, so index 20 in a palette of 16 answers the first
// colour. The empty test after it keeps that fallback from reading a missing entry and gives
// black.
COLORREF PaletteObject::Color(UINT index) const
{
    if (index >= m_entries.size())
        index = 0;
    if (m_entries.empty())
        return 0;
    const PALETTEENTRY& e = m_entries[index];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

// Compares squared distances in RGB, which order the same as true distances without a square root.
// The strict comparison keeps the lowest index among equal matches, and an empty palette gives 0.
UINT PaletteObject::Nearest(COLORREF color) const
{
    UINT best = 0;
    // The greatest possible distance is 3 * 255 * 255 = 195075, so the first entry is sure to beat
    // this start value.
    int bestDistance = 1 << 30;
    for (UINT i = 0; i < m_entries.size(); ++i) {
        const PALETTEENTRY& e = m_entries[i];
        int dr = int(GetRValue(color)) - e.peRed, dg = int(GetGValue(color)) - e.peGreen,
            db = int(GetBValue(color)) - e.peBlue;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

} // namespace platform

HPALETTE CreatePalette(const LOGPALETTE* log)
{
    if (!log || log->palVersion != 0x300 || log->palNumEntries == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto palette = std::make_shared<platform::PaletteObject>();
    palette->m_entries.assign(log->palPalEntry, log->palPalEntry + log->palNumEntries);
    return HPALETTE(platform::InsertGdiObject(palette));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE handle, BOOL forceBackground)
{
    auto dc = platform::LookupDC(hdc);
    auto palette = platform::GdiObjectAs<platform::PaletteObject>(handle);
    if (!dc || !palette) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (dc->m_recorder)
        platform::RecordSelect(*dc, palette);
    auto previous = dc->m_attributes.palette;
    dc->m_attributes.palette = palette;
    // Kept on the DC because RealizePalette gets no such argument of its own.
    dc->m_backgroundPalette = forceBackground != FALSE;
    return previous ? HPALETTE(previous->m_handle) : nullptr;
}

UINT RealizePalette(HDC hdc)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return GDI_ERROR;
    }
    if (dc->m_recorder)
        platform::RecordRealizePalette(*dc);
    auto* palette = static_cast<platform::PaletteObject*>(dc->m_attributes.palette.get());
    // These cases are no failure: nothing takes a place in the system palette, so the answer is 0,
    // while a bad DC gives GDI_ERROR.
    if (!palette || palette->m_stock || !platform::UsesSystemPalette(dc->Target()))
        return 0;
    return platform::RealizeIntoSystemPalette(*palette, dc->m_backgroundPalette);
}

UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, LPPALETTEENTRY entries)
{
    auto palette = platform::GdiObjectAs<platform::PaletteObject>(handle);
    if (!palette) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    UINT size = UINT(palette->m_entries.size());
    if (!entries)
        return size;
    if (start >= size)
        return 0;
    // Subtracting from size, with start already below it, cannot wrap as start + count could. With
    // 16 entries, start 10 and count 20, this gives 6.
    UINT n = std::min(count, size - start);
    std::copy_n(palette->m_entries.begin() + start, n, entries);
    return n;
}

UINT SetPaletteEntries(HPALETTE handle, UINT start, UINT count, const PALETTEENTRY* entries)
{
    auto palette = platform::GdiObjectAs<platform::PaletteObject>(handle);
    if (!palette || palette->m_stock || !entries) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UINT size = UINT(palette->m_entries.size());
    if (start >= size)
        return 0;
    UINT n = std::min(count, size - start);
    std::copy_n(entries, n, palette->m_entries.begin() + start);
    // Places found by an earlier realization were for the old colours, so they no longer count as
    // valid.
    palette->m_realized = false;
    return n;
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    int depth = platform::CurrentScreenFormat().bitsPerPixel;
    std::shared_ptr<platform::ColorTable> colors;
    if (depth == 8)
        colors = platform::SystemPaletteColors();
    else if (depth == 4)
        colors = platform::VgaColors();
    else
        return 0;
    UINT size = UINT(colors->Entries().size());
    if (!entries)
        return size;
    if (start >= size)
        return 0;
    UINT n = std::min(count, size - start);
    for (UINT i = 0; i < n; ++i) {
        RGBQUAD q = colors->Entries()[start + i];
        // Copied by field name because RGBQUAD stores blue first and PALETTEENTRY red first.
        entries[i] = PALETTEENTRY { q.rgbRed, q.rgbGreen, q.rgbBlue, 0 };
    }
    return n;
}

UINT GetNearestPaletteIndex(HPALETTE handle, COLORREF color)
{
    auto palette = platform::GdiObjectAs<platform::PaletteObject>(handle);
    if (!palette) {
        SetLastError(ERROR_INVALID_HANDLE);
        return CLR_INVALID_INDEX;
    }
    return palette->Nearest(color & 0xFFFFFF);
}
