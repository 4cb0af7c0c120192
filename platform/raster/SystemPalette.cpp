/*
 * Shares one 256-entry colour table among the logical palettes realized into it. Realizing a
 * palette fills its m_mapping with a system index for each logical entry: an explicit index, an
 * existing equal colour, a newly claimed slot or, when the slots run out, the nearest usable
 * colour. A foreground realization first gives up the claims of earlier ones, while a background
 * one adds to them. The state is one function-local static with no lock here, so callers must not
 * enter from several threads at once.
 */
#include "platform/raster/SystemPalette.h"

#include <algorithm>

#include "platform/raster/GdiConstants.h"
#include "platform/raster/Palette.h"
#include "platform/raster/PaletteInternal.h"
#include "platform/raster/Surface.h"

namespace platform {

namespace {

    constexpr UINT FirstFree = 10;
    constexpr UINT LastFree = 245;

    struct SystemPaletteState {
        std::shared_ptr<ColorTable> colors;
        // Set only for slots 10..245 claimed since the last foreground realization or reset; the
        // static indexes are recognised by IsStatic instead.
        std::vector<bool> taken = std::vector<bool>(256, false);
        // The palette that holds the foreground, and whether anything changed since it was realized.
        const PaletteObject* foreground = nullptr;
    };

    SystemPaletteState& State()
    {
        static SystemPaletteState state;
        return state;
    }

    std::vector<RGBQUAD> StaticSystemColors()
    {
        std::vector<RGBQUAD> colors(256, RGBQUAD { 0, 0, 0, 0 });
        const auto& statics = DefaultPaletteEntries();
        // The first ten colours keep their index and the last ten move to the top: entry 10 goes
        // to 246 and entry 19 to 255. The slots between stay black.
        for (UINT i = 0; i < statics.size(); ++i)
            colors[StaticIndex(i)] = RGBQUAD { statics[i].peBlue, statics[i].peGreen, statics[i].peRed, 0 };
        return colors;
    }

    bool IsStatic(UINT index)
    {
        return index < FirstFree || index > LastFree;
    }

} // namespace

const std::vector<PALETTEENTRY>& DefaultPaletteEntries()
{
    static const std::vector<PALETTEENTRY> entries = {
        { 0, 0, 0, 0 },
        { 128, 0, 0, 0 },
        { 0, 128, 0, 0 },
        { 128, 128, 0, 0 },
        { 0, 0, 128, 0 },
        { 128, 0, 128, 0 },
        { 0, 128, 128, 0 },
        { 192, 192, 192, 0 },
        { 192, 220, 192, 0 },
        { 166, 202, 240, 0 },
        { 255, 251, 240, 0 },
        { 160, 160, 164, 0 },
        { 128, 128, 128, 0 },
        { 255, 0, 0, 0 },
        { 0, 255, 0, 0 },
        { 255, 255, 0, 0 },
        { 0, 0, 255, 0 },
        { 255, 0, 255, 0 },
        { 0, 255, 255, 0 },
        { 255, 255, 255, 0 },
    };
    return entries;
}

std::shared_ptr<ColorTable> SystemPaletteColors()
{
    auto& state = State();
    if (!state.colors)
        state.colors = std::make_shared<ColorTable>(StaticSystemColors());
    return state.colors;
}

void ResetSystemPalette()
{
    auto& state = State();
    // The existing table is refilled rather than replaced, so surfaces already holding the shared
    // pointer see the reset.
    SystemPaletteColors()->Assign(StaticSystemColors());
    std::fill(state.taken.begin(), state.taken.end(), false);
    state.foreground = nullptr;
}

UINT RealizeIntoSystemPalette(PaletteObject& palette, bool background)
{
    auto& state = State();
    auto colors = SystemPaletteColors();
    // The foreground palette keeps its mapping while m_realized holds; once that flag is false it
    // is mapped again.
    if (!background && state.foreground == &palette && palette.m_realized)
        return 0;
    // Only the claims are dropped: the old colours stay in the table until a new entry overwrites
    // them.
    if (!background) {
        std::fill(state.taken.begin(), state.taken.end(), false);
        state.foreground = &palette;
    }
    palette.m_mapping.assign(palette.m_entries.size(), 0);
    UINT placed = 0;
    for (size_t i = 0; i < palette.m_entries.size(); ++i) {
        const PALETTEENTRY& e = palette.m_entries[i];
        COLORREF rgb = RGB(e.peRed, e.peGreen, e.peBlue);
        if (e.peFlags & PC_EXPLICIT) {
            // The mask leaves just peRed, as the index must stay below 256: red 7 and green 1 make
            // 263, which maps to 7.
            palette.m_mapping[i] = UINT(e.peRed | (e.peGreen << 8)) & 0xFF;
            continue;
        }
        // Entries with either flag skip the search for an equal colour and go straight to claiming
        // a slot of their own.
        bool mayShare = !(e.peFlags & (PC_RESERVED | PC_NOCOLLAPSE));
        if (mayShare) {
            UINT match = colors->Nearest(rgb);
            // Nearest may land on an unclaimed slot still holding an earlier palette's colour.
            // Such a match is refused, because a later entry could claim that slot and recolour
            // it.
            if (colors->Color(match) == rgb && (IsStatic(match) || state.taken[match])) {
                palette.m_mapping[i] = match;
                continue;
            }
        }
        UINT slot = FirstFree;
        while (slot <= LastFree && state.taken[slot])
            ++slot;
        if (slot <= LastFree) {
            state.taken[slot] = true;
            colors->SetEntry(slot, RGBQUAD { e.peBlue, e.peGreen, e.peRed, 0 });
            palette.m_mapping[i] = slot;
            ++placed;
            continue;
        }
        // No free entry: the nearest colour among the static and taken entries.
        UINT best = 0;
        // Larger than the greatest possible distance, 3 * 255 * 255 = 195075, so the first
        // candidate is accepted. The strict comparison below then keeps the lowest index among
        // equals.
        int bestDistance = 1 << 30;
        for (UINT k = 0; k < 256; ++k) {
            if (!IsStatic(k) && !state.taken[k])
                continue;
            COLORREF c = colors->Color(k);
            int dr = int(GetRValue(c)) - e.peRed, dg = int(GetGValue(c)) - e.peGreen,
                db = int(GetBValue(c)) - e.peBlue;
            int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = k;
            }
        }
        palette.m_mapping[i] = best;
    }
    palette.m_realized = true;
    return placed;
}

} // namespace platform
