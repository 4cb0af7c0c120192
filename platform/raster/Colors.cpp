/*
 * Turns a colour reference into a pixel value for a DC's surface. The top byte of the reference
 * selects its kind: 1 is an index into the selected logical palette, 2 an RGB value to match in
 * that palette, and others are taken as plain RGB. ResolveColor answers with system palette
 * indices when the surface shares the system palette, and otherwise goes through ReferenceToRgb
 * and the surface's own conversion.
 */
#include "platform/raster/Colors.h"

#include "platform/raster/ColorsInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Palette.h"
#include "platform/raster/PaletteInternal.h"
#include "platform/raster/Surface.h"
#include "platform/raster/SystemPalette.h"

namespace platform {

namespace {

    const PaletteObject* SelectedPalette(const DeviceContext& dc)
    {
        return static_cast<const PaletteObject*>(dc.m_attributes.palette.get());
    }

    // System palette index of a logical palette entry: where realization put it, else where it
    // would land now.
    uint32_t SystemIndexOf(const PaletteObject& palette, UINT index)
    {
        if (palette.m_realized && index < palette.m_mapping.size())
            return palette.m_mapping[index];
        return SystemPaletteColors()->Nearest(palette.Color(index));
    }

    // Plain colours on a palette device come from the static colours.
    uint32_t NearestStatic(COLORREF rgb)
    {
        // Smallest squared RGB distance wins, and the strict comparison keeps the first entry on a
        // tie. The starting distance exceeds the largest possible one, 3 * 255 * 255 = 195075.
        const auto& statics = DefaultPaletteEntries();
        UINT best = 0;
        int bestDistance = 1 << 30;
        for (UINT i = 0; i < statics.size(); ++i) {
            int dr = int(GetRValue(rgb)) - statics[i].peRed, dg = int(GetGValue(rgb)) - statics[i].peGreen,
                db = int(GetBValue(rgb)) - statics[i].peBlue;
            int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        // The position in the table of static colours is not yet a system palette index;
        // StaticIndex converts it.
        return StaticIndex(best);
    }

} // namespace

bool UsesSystemPalette(const Surface& surface)
{
    return surface.BitsPerPixel() == 8 && surface.m_colors == SystemPaletteColors();
}

COLORREF ReferenceToRgb(const DeviceContext& dc, COLORREF color)
{
    const PaletteObject* palette = SelectedPalette(dc);
    if ((color >> 24) == 1 && palette)
        return palette->Color(color & 0xFFFF);
    return color & 0xFFFFFF;
}

uint32_t ResolveColor(const DeviceContext& dc, COLORREF color)
{
    const Surface& surface = dc.Target();
    const PaletteObject* palette = SelectedPalette(dc);
    DWORD kind = color >> 24;
    if (UsesSystemPalette(surface)) {
        if (kind == 1 && palette) {
            UINT index = color & 0xFFFF;
            // An index past the end of the logical palette falls back to entry 0.
            return SystemIndexOf(*palette, index < palette->m_entries.size() ? index : 0);
        }
        if (kind == 2 && palette)
            return SystemIndexOf(*palette, palette->Nearest(color & 0xFFFFFF));
        return NearestStatic(color & 0xFFFFFF);
    }
    return surface.FromRgb(ReferenceToRgb(dc, color));
}

} // namespace platform

COLORREF GetNearestColor(HDC hdc, COLORREF color)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc)
        return CLR_INVALID;
    // Converting to a pixel and back yields the colour the surface can really hold.
    return dc->Target().ToRgb(platform::ResolveColor(*dc, color));
}
