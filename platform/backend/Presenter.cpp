/*
 * Turns the part of the area that lies on the screen into 0x00RRGGBB pixels, by a plain row copy
 * when the surface already has that layout and by a colour lookup for each pixel otherwise.
 */
#include "platform/backend/Presenter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/Rect.h"
#include "platform/raster/Surface.h"

namespace platform {

void CopyScreenToXrgb(const Surface& screen, const RECT& area, uint32_t* out, int outStride)
{
    RECT all { 0, 0, screen.Width(), screen.Height() };
    RECT r;
    if (!IntersectRect(&r, &area, &all))
        return;
    int width = r.right - r.left;
    bool direct = screen.BitsPerPixel() == 32 && screen.RedMask() == 0xFF0000 && screen.GreenMask() == 0xFF00
        && screen.BlueMask() == 0xFF;
    std::vector<uint32_t> row(direct ? 0 : size_t(width));
    for (int y = r.top; y < r.bottom; ++y) {
        // The target keeps screen coordinates, with out standing for pixel (0, 0): a clipped area
        // that starts at (10, 2) with a stride of 640 lands at index 1290.
        uint32_t* target = out + size_t(y) * size_t(outStride) + size_t(r.left);
        if (direct) {
            std::memcpy(target, screen.Row(y) + size_t(r.left) * 4, size_t(width) * 4);
            continue;
        }
        screen.ReadRow(y, r.left, width, row.data());
        for (int x = 0; x < width; ++x) {
            COLORREF c = screen.ToRgb(row[size_t(x)]);
            target[x] = (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c);
        }
    }
}

} // namespace platform
