/*
 * Couples a device context with a drawing surface created on its handle, and sends coordinate
 * mapping and blits through that surface. Begin borrows the caller's context while BeginCompatible
 * makes one of its own; m_bOwnsDC records which, and End reads it to decide what to free. Blits
 * and point or rectangle conversions answer FALSE while no surface exists. Brush origin and
 * metafile playback go to GDI directly and need only the device context.
 */
#include "render/RenderContext.h"

#include <algorithm>
#include <new>
#include <vector>

#include "render/SharedPalette.h"

namespace {

CPoint ToPoint(const POINT& p)
{
    return CPoint(p.x, p.y);
}
// The surface calls hand extents back in a POINT, so x is the width and y the height.
CSize ToSize(const POINT& p)
{
    return CSize(p.x, p.y);
}

} // namespace

RenderContext* RenderContext::Begin(CDC* dc)
{
    m_pDC = dc;
    m_bOwnsDC = FALSE;
    m_hWindow = nullptr;
    // A null dc or one without a handle leaves the surface null, which the conversions and blits
    // test for.
    m_pSurface = dc && dc->GetSafeHdc() ? DrawSurfaceCreate(dc->GetSafeHdc()) : nullptr;
    if (m_pSurface)
        RealizeSharedPalette(g_pSharedPalette, dc->GetSafeHdc());
    return this;
}

void RenderContext::End()
{
    // The surface goes first, while the device context it was created on still exists.
    if (m_pSurface) {
        DrawSurfaceDestroy(m_pSurface);
        m_pSurface = nullptr;
    }
    if (m_bOwnsDC && m_pDC) {
        // Detach takes the handle out of the CDC, whose destructor would otherwise delete a
        // context that belongs to the window.
        if (m_hWindow)
            ::ReleaseDC(m_hWindow, m_pDC->Detach());
        delete m_pDC;
        m_pDC = nullptr;
        m_bOwnsDC = FALSE;
    }
}

BOOL RenderContext::BeginCompatible(RenderContext* other)
{
    // Must come before the assignments below: End reads the old m_bOwnsDC and m_hWindow to give up
    // the previous context.
    End();
    m_bOwnsDC = TRUE;
    m_hWindow = nullptr;
    m_pDC = new CDC;
    m_pDC->CreateCompatibleDC(other ? other->m_pDC : nullptr);
    m_pSurface = DrawSurfaceCreate(m_pDC->GetSafeHdc());
    return TRUE;
}

BOOL RenderContext::Release()
{
    End();
    m_pSurface = nullptr;
    // End leaves a borrowed context's pointer in place; here it is cleared as well.
    m_pDC = nullptr;
    m_bOwnsDC = FALSE;
    m_hWindow = nullptr;
    return TRUE;
}

BOOL RenderContext::LogicalToDevicePoint(POINT* point)
{
    return m_pSurface && point ? DrawSurfaceLogicalToDevice(m_pSurface, point, point, 1) : FALSE;
}

BOOL RenderContext::LogicalToDeviceRect(RECT* rect)
{
    // A RECT is laid out as two POINTs, left-top and right-bottom, so it converts in place as an
    // array of 2.
    return m_pSurface && rect ? DrawSurfaceLogicalToDevice(
               m_pSurface, reinterpret_cast<POINT*>(rect), reinterpret_cast<POINT*>(rect), 2)
                              : FALSE;
}

BOOL RenderContext::DeviceToLogicalRect(RECT* rect)
{
    return m_pSurface && rect ? DrawSurfaceDeviceToLogical(
               m_pSurface, reinterpret_cast<POINT*>(rect), reinterpret_cast<POINT*>(rect), 2)
                              : FALSE;
}

CPoint RenderContext::GetWindowOrg()
{
    POINT p {};
    DrawSurfaceGetWindowOrg(m_pSurface, &p);
    return ToPoint(p);
}

CPoint RenderContext::GetViewportOrg()
{
    POINT p {};
    DrawSurfaceGetViewportOrg(m_pSurface, &p);
    return ToPoint(p);
}

CSize RenderContext::GetWindowExt()
{
    POINT p {};
    DrawSurfaceGetWindowExt(m_pSurface, &p);
    return ToSize(p);
}

CSize RenderContext::GetViewportExt()
{
    POINT p {};
    DrawSurfaceGetViewportExt(m_pSurface, &p);
    return ToSize(p);
}

CPoint RenderContext::SetWindowOrg(int x, int y)
{
    // Receives the origin that was in force before the call, so that a caller can put it back
    // later.
    POINT previous {};
    DrawSurfaceSetWindowOrg(m_pSurface, x, y, &previous);
    return ToPoint(previous);
}

CPoint RenderContext::SetViewportOrg(int x, int y)
{
    POINT previous {};
    DrawSurfaceSetViewportOrg(m_pSurface, x, y, &previous);
    return ToPoint(previous);
}

CSize RenderContext::SetViewportExt(int x, int y)
{
    POINT previous {};
    DrawSurfaceSetViewportExt(m_pSurface, x, y, &previous);
    return ToSize(previous);
}

CSize RenderContext::SetWindowExt(int x, int y)
{
    POINT previous {};
    DrawSurfaceSetWindowExt(m_pSurface, x, y, &previous);
    return ToSize(previous);
}

CPoint RenderContext::OffsetWindowOrg(int dx, int dy)
{
    POINT previous {};
    DrawSurfaceOffsetWindowOrg(m_pSurface, dx, dy, &previous);
    return ToPoint(previous);
}

CPoint RenderContext::SetBrushOrigin(int x, int y)
{
    POINT previous {};
    if (m_pDC)
        ::SetBrushOrgEx(m_pDC->GetSafeHdc(), x, y, &previous);
    return ToPoint(previous);
}

BOOL RenderContext::BitBlt(
    int x, int y, int width, int height, RenderContext* source, int sourceX, int sourceY, DWORD rop)
{
    // A null source is passed on as a null surface, as for an operation that reads no source.
    return m_pSurface
        && DrawSurfaceBitBlt(
            m_pSurface, x, y, width, height, source ? source->m_pSurface : nullptr, sourceX, sourceY, rop);
}

BOOL RenderContext::StretchBlt(int x, int y, int width, int height, RenderContext* source, int sourceX,
    int sourceY, int sourceWidth, int sourceHeight, DWORD rop)
{
    return m_pSurface
        && DrawSurfaceStretchBlt(m_pSurface, x, y, width, height, source ? source->m_pSurface : nullptr,
            sourceX, sourceY, sourceWidth, sourceHeight, rop);
}

BOOL RenderContext::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    return m_pSurface && DrawSurfacePatBlt(m_pSurface, x, y, width, height, rop);
}

BOOL RenderContext::PlayMetafile(HENHMETAFILE metafile, const RECT& rect)
{
    if (!m_pDC || !m_pDC->GetSafeHdc() || !metafile)
        return FALSE;
    HDC dc = m_pDC->GetSafeHdc();
    // A copy, because the conversions below work in place and the caller's rectangle is const.
    RECT target = rect;
    // With a null buffer the call only reports how many palette entries the metafile has; 0 skips
    // the palette step.
    UINT entryCount = ::GetEnhMetaFilePaletteEntries(metafile, 0, nullptr);
    if (entryCount != 0 && entryCount != GDI_ERROR) {
        // A logical palette counts its entries in 16 bits.
        entryCount = std::min<UINT>(entryCount, 0xFFFF);
        std::vector<BYTE> record;
        try {
            // LOGPALETTE already contains one entry, so this leaves room for one more than needed:
            // 256 entries take 8 + 1024 = 1032 bytes.
            record.resize(sizeof(LOGPALETTE) + entryCount * sizeof(PALETTEENTRY));
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
        auto* palette = reinterpret_cast<LOGPALETTE*>(record.data());
        palette->palVersion = 0x300;
        palette->palNumEntries = WORD(entryCount);
        ::GetEnhMetaFilePaletteEntries(metafile, entryCount, palette->palPalEntry);
        if (HPALETTE created = ::CreatePalette(palette)) {
            // The previous palette is kept so that it can be selected again before the new one is
            // deleted; GDI objects must not be deleted while selected.
            HPALETTE previous = ::SelectPalette(dc, created, FALSE);
            ::RealizePalette(dc);
            ::SelectPalette(dc, previous, FALSE);
            ::DeleteObject(created);
        }
    }
    // The surface turns its logical units into device pixels, then DPtoLP turns those into the
    // DC's own logical units, which PlayEnhMetaFile expects. Without a surface the rectangle is
    // taken as device pixels.
    if (m_pSurface)
        LogicalToDeviceRect(&target);
    ::DPtoLP(dc, reinterpret_cast<POINT*>(&target), 2);
    return ::PlayEnhMetaFile(dc, metafile, &target);
}
