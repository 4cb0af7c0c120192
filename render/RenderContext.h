// The drawing context of every draw, hit test and invalidation of a model object: one device
// context bound to a drawing surface that maps the model's coordinates and limits all output.
#pragma once

#include "platform/framework.h"
#include "render/DrawSurface.h"

class RenderContext {
public:
    RenderContext() = default;
    ~RenderContext() { Release(); }
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // Binds a device context owned by someone else; realizes the shared palette into it.
    RenderContext* Begin(CDC* dc);
    // Destroys the surface; a context it owns is deleted (or released to its window).
    void End();
    // Releases what it held, then binds a new memory context compatible with other's (or the
    // screen's) that it owns. The palette is not realized.
    BOOL BeginCompatible(RenderContext* other);
    BOOL Release();

    BOOL LogicalToDevicePoint(POINT* point);
    BOOL LogicalToDeviceRect(RECT* rect);
    BOOL DeviceToLogicalRect(RECT* rect);

    CPoint GetWindowOrg();
    CPoint GetViewportOrg();
    CSize GetWindowExt();
    CSize GetViewportExt();
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint SetViewportOrg(int x, int y);
    CSize SetViewportExt(int x, int y);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    CSize SetWindowExt(int x, int y);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    CPoint OffsetWindowOrg(int dx, int dy);
    // The device context's brush origin in device pixels, unconverted.
    CPoint SetBrushOrigin(int x, int y);

    BOOL BitBlt(
        int x, int y, int width, int height, RenderContext* source, int sourceX, int sourceY, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, RenderContext* source, int sourceX, int sourceY,
        int sourceWidth, int sourceHeight, DWORD rop);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    // Plays the metafile into a rectangle in logical units, with the metafile's own palette
    // realized first. 0 when the palette cannot be built or nothing is bound.
    BOOL PlayMetafile(HENHMETAFILE metafile, const RECT& rect);

    DrawSurface* m_pSurface = nullptr;
    CDC* m_pDC = nullptr;
    BOOL m_bOwnsDC = FALSE;
    // The window whose device context an owned context is; nothing in this system sets it.
    HWND m_hWindow = nullptr;
};
