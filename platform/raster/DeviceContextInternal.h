// The platform's own side of DeviceContext.h, for its areas and its tests only; clients use the API
// that DeviceContext.h declares.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/raster/BitmapInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/Paint.h"
#include "platform/raster/PathInternal.h"
#include "platform/raster/PixelConverter.h"
#include "platform/raster/Region.h"
#include "platform/raster/Surface.h"
#include "platform/raster/WorldTransformInternal.h"

namespace platform {

class BitmapObject;
class MetafileRecorder;
class PageDevice;

// The state SaveDC keeps.
struct DcAttributes {
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    int bkMode = 2; // OPAQUE
    int rop2 = 13; // R2_COPYPEN
    int polyFillMode = 1; // ALTERNATE
    int stretchMode = 1; // BLACKONWHITE
    int mapMode = 1; // MM_TEXT
    POINT windowOrg { 0, 0 };
    SIZE windowExt { 1, 1 };
    POINT viewportOrg { 0, 0 };
    SIZE viewportExt { 1, 1 };
    POINT brushOrg { 0, 0 };
    POINT currentPosition { 0, 0 };
    UINT textAlign = 0; // TA_LEFT | TA_TOP | TA_NOUPDATECP
    FLOAT miterLimit = 10;
    int graphicsMode = 1; // GM_COMPATIBLE
    WorldTransform world;
    std::shared_ptr<GdiObject> pen;
    std::shared_ptr<GdiObject> brush;
    std::shared_ptr<GdiObject> font;
    std::shared_ptr<GdiObject> palette;
    std::shared_ptr<BitmapObject> bitmap;
    // The clip region in device units of this DC, when one is selected.
    std::optional<Region> clip;
};

class DeviceContext : public GdiObject {
public:
    ~DeviceContext() override;
    DWORD Type() const override;

    // The surface drawn on: the screen, or the bitmap selected into a memory DC.
    Surface& Target() const;
    std::shared_ptr<Surface> TargetShared() const;
    // Where drawing may go, in surface pixels: the surface, the visible region and the clip.
    Region DrawableRegion() const;
    // The drawable pixels inside a surface rectangle.
    Region DrawableRegion(const RECT& within) const;
    // Reports drawing inside this rectangle of surface pixels (screen DCs tell the damage hook).
    void Touched(const RECT& surfaceRect) const;

    bool m_memory = false;
    bool m_screen = false;
    // Surface position of device point (0, 0), and the visible part of the surface (screen DCs).
    POINT m_origin { 0, 0 };
    std::optional<Region> m_visible;
    // The surface of a DC that is not a memory DC: the screen's (or a device's page).
    std::shared_ptr<Surface> m_deviceSurface;
    DcAttributes m_attributes;
    // The selected palette realizes into the entries the foreground palette left free.
    bool m_backgroundPalette = false;
    std::vector<DcAttributes> m_saved;
    DcPath m_path;
    // A metafile DC records its calls here instead of drawing (see MetafileRecording.h).
    std::shared_ptr<MetafileRecorder> m_recorder;
    // A printer DC hands its drawing to its device instead (see PageDevice.h); its surface is only
    // the page's extent, every row of it one scratch row.
    std::shared_ptr<PageDevice> m_page;
};

std::shared_ptr<DeviceContext> LookupDC(HDC dc);
bool IsBitmapSelected(HGDIOBJ bitmap);

// A DC on the screen surface (GetDC(NULL); window DCs set an origin and a visible region).
HDC CreateScreenDC();
// A DC on a page device (printer DCs).
HDC CreatePageDC(std::shared_ptr<PageDevice> device);
void SetDCOrigin(HDC dc, POINT originOnScreen);
POINT GetDCOrigin(HDC dc);
// The visible part of the screen in screen pixels; without one the whole screen is visible.
void SetDCVisibleRegion(HDC dc, const Region& visible);
void ClearDCVisibleRegion(HDC dc);
// Hands a stock font to new DCs (the text engine registers the stock fonts).
void SetDefaultFont(std::shared_ptr<GdiObject> font);

} // namespace platform
