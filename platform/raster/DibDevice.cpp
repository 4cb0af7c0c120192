/*
 * Draws DIB bits onto a DC without first making a bitmap of them. Both calls parse the header,
 * hand the work to the recorder if the DC has one, and otherwise wrap the bits in a temporary
 * surface for Blit. Source rows are turned into rows counted from the top of that surface. Blit
 * gets the surface as a raw pointer, so the local owner must outlive the call.
 */
#include "platform/raster/DibDevice.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/LastError.h"
#include "platform/metafile/MetafileRecording.h"
#include "platform/raster/Blit.h"
#include "platform/raster/BlitInternal.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/CoordinatesInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/DibFormat.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Paint.h"
#include "platform/raster/RasterOps.h"

namespace {

// Source rows [y, y + height), counted from the bottom of a bottom-up DIB, as rows of a top-down
// view holding `rows` rows.
void SourceRows(const platform::DibFormat& f, LONG y, LONG height, LONG rows, LONG& top, LONG& bottom)
{
    if (f.topDown) {
        top = y;
        bottom = y + height;
    } else {
        // Of 10 rows, y 2 and height 3 give top 5 and bottom 8: the second row up from the lowest
        // is view row 7, the last one taken.
        top = rows - (y + height);
        bottom = rows - y;
    }
}

} // namespace

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int sourceX, int sourceY,
    UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    auto dc = platform::LookupDC(hdc);
    platform::DibFormat f;
    // The sizes are unsigned, so a negative size from a caller arrives as a huge value and fails
    // here. SIZE_MAX sets no bound on the header, which must therefore be complete.
    if (!dc || !bits || !platform::ParseDibHeader(info, SIZE_MAX, usage, f) || width > 0x7FFF
        || height > 0x7FFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (dc->m_recorder)
        return platform::RecordSetDIBitsToDevice(
            *dc, x, y, width, height, sourceX, sourceY, startScan, scanLines, bits, info, usage);
    if (startScan >= UINT(f.height) || scanLines == 0)
        return 0;
    // The check above keeps this subtraction from wrapping. With height 10, startScan 8 and
    // scanLines 5, only 2 rows are read from bits.
    LONG rows = LONG(std::min<UINT>(scanLines, UINT(f.height) - startScan));
    auto dib = platform::DibSurface(f, bits, int(rows), dc.get());
    platform::DeviceArea area = platform::PixelAreaToSurface(*dc, x, y, LONG(width), LONG(height));
    platform::BlitSource source;
    source.surface = dib.get();
    // Source lines count from the DIB's first stored row; the band starts at startScan.
    LONG first = LONG(sourceY) - LONG(startScan);
    LONG top = f.topDown ? first : rows - (first + LONG(height));
    LONG bottom = top + LONG(height);
    source.rect = RECT { sourceX, top, LONG(sourceX + LONG(width)), bottom };
    source.rules = platform::RulesFor(*dc, nullptr);
    source.rules.haveDcColors = false;
    platform::Blit(*dc, area, &source, platform::Fill {}, 0xCC);
    return int(rows);
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
    int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    auto dc = platform::LookupDC(hdc);
    platform::DibFormat f;
    if (!dc || !platform::ParseDibHeader(info, SIZE_MAX, usage, f)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (dc->m_recorder)
        return platform::RecordStretchDIBits(
            *dc, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, bits, info, usage, rop);
    BYTE index = platform::RopIndex(rop);
    platform::Fill pattern = platform::SelectedBrushFill(*dc, false);
    platform::DeviceArea area = platform::LogicalAreaToSurface(*dc, x, y, width, height);
    // An operation that ignores the source needs only a valid header, so null bits are refused
    // only after this branch.
    if (!platform::RopUsesSource(index)) {
        platform::Blit(*dc, area, nullptr, pattern, index);
        return int(f.height);
    }
    if (!bits) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto dib = platform::DibSurface(f, bits, int(f.height), dc.get());
    // Negative source extents mirror as negative destination ones do.
    static constexpr int64_t Limit = int64_t(1) << 27;
    // Sums are made in 64 bits and then held within Limit, so the later differences of two edges
    // still fit a LONG.
    auto limited = [](int64_t v) { return LONG(std::clamp(v, -Limit, Limit)); };
    LONG sx0 = limited(sourceX), sx1 = limited(int64_t(sourceX) + sourceWidth);
    LONG sy0 = limited(sourceY), sy1 = limited(int64_t(sourceY) + sourceHeight);
    // Mirrors on both sides cancel out. This must be decided before the swaps put the edges in
    // order: sourceX 10 and width -4 become 6 to 10 with flipX toggled.
    bool flipX = (sx1 < sx0) != area.flipX;
    bool flipY = (sy1 < sy0) != area.flipY;
    if (sx1 < sx0)
        std::swap(sx0, sx1);
    if (sy1 < sy0)
        std::swap(sy0, sy1);
    LONG top, bottom;
    SourceRows(f, sy0, sy1 - sy0, f.height, top, bottom);
    platform::BlitSource source;
    source.surface = dib.get();
    source.rect = RECT { sx0, top, sx1, bottom };
    source.rules = platform::RulesFor(*dc, nullptr);
    source.rules.haveDcColors = false;
    area.flipX = flipX;
    area.flipY = flipY;
    platform::Blit(*dc, area, &source, pattern, index);
    return int(f.height);
}
