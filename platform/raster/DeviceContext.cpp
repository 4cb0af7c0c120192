/*
 * Creates, configures and deletes device contexts and keeps the drawing state that other raster
 * code reads from them. A handle resolves through LookupDC to a shared DeviceContext; its
 * m_attributes are what SaveDC copies and RestoreDC puts back, while origin, visible region and
 * surface stay outside that stack. Setters on a DC with a recorder also record the call. Bitmaps
 * carry a back pointer, m_selectedIn, that limits a non-stock bitmap to one DC at a time, so
 * selecting, restoring, deleting and destroying must all keep it in step.
 */
#include "platform/raster/DeviceContext.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "platform/base/LastError.h"
#include "platform/metafile/MetafileRecording.h"
#include "platform/print/PrinterDC.h"
#include "platform/raster/Bitmap.h"
#include "platform/raster/BitmapInternal.h"
#include "platform/raster/Brush.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/PageDevice.h"
#include "platform/raster/Palette.h"
#include "platform/raster/Pen.h"
#include "platform/raster/Region.h"
#include "platform/raster/Regions.h"
#include "platform/raster/Screen.h"
#include "platform/raster/StockObjects.h"
#include "platform/raster/StockObjectsInternal.h"
#include "platform/raster/Surface.h"

namespace platform {

namespace {

    // Empty until SetDefaultFont is called, so a DC created before that starts without a font. The
    // local static is built on first use, which makes it independent of the initialisation order
    // of other files.
    std::shared_ptr<GdiObject>& DefaultFont()
    {
        static std::shared_ptr<GdiObject> font;
        return font;
    }

    // Builds a DC with the stock objects selected but no handle yet. A memory DC gets the default
    // bitmap at once because TargetShared dereferences the selected bitmap without a check; other
    // DCs need m_deviceSurface set by the caller before they are drawn on.
    std::shared_ptr<DeviceContext> NewDC(bool memory)
    {
        auto dc = std::make_shared<DeviceContext>();
        dc->m_memory = memory;
        DcAttributes& a = dc->m_attributes;
        a.pen = StockObject(BLACK_PEN);
        a.brush = StockObject(WHITE_BRUSH);
        a.palette = StockObject(DEFAULT_PALETTE);
        a.font = DefaultFont();
        if (memory)
            a.bitmap = std::static_pointer_cast<BitmapObject>(DefaultBitmap());
        return dc;
    }

    HDC Insert(std::shared_ptr<DeviceContext> dc)
    {
        return HDC(InsertGdiObject(std::move(dc)));
    }

} // namespace

// m_selectedIn does not own the DC, so it would dangle after this point and keep the bitmap from
// being selected elsewhere. A mark that names another DC is left alone.
DeviceContext::~DeviceContext()
{
    if (m_attributes.bitmap && m_attributes.bitmap->m_selectedIn == this)
        m_attributes.bitmap->m_selectedIn = nullptr;
}

// The recorder is tested first, so a recording DC reports OBJ_ENHMETADC whatever m_memory says.
DWORD DeviceContext::Type() const
{
    return m_recorder ? OBJ_ENHMETADC : m_memory ? OBJ_MEMDC : OBJ_DC;
}

// The reference is good only while the surface stays owned, for instance by the bitmap still being
// selected. Code that may outlast that should hold TargetShared instead.
Surface& DeviceContext::Target() const
{
    return *TargetShared();
}

std::shared_ptr<Surface> DeviceContext::TargetShared() const
{
    if (m_memory)
        return m_attributes.bitmap->m_surface;
    return m_deviceSurface;
}

Region DeviceContext::DrawableRegion() const
{
    const Surface& s = Target();
    Region area(RECT { 0, 0, s.Width(), s.Height() });
    if (m_visible)
        area = area.Combine(*m_visible, Region::Op::And);
    if (m_attributes.clip) {
        // The clip is in device units while the surface and m_visible are in surface pixels, so a
        // copy is shifted by the origin and the stored clip stays as it was. With an origin of
        // (100, 50), a clip of (0, 0, 10, 10) becomes (100, 50, 110, 60).
        Region clip = *m_attributes.clip;
        clip.Offset(m_origin.x, m_origin.y);
        area = area.Combine(clip, Region::Op::And);
    }
    return area;
}

Region DeviceContext::DrawableRegion(const RECT& within) const
{
    const Surface& s = Target();
    // Starting from the clamped rectangle gives the same pixels as cutting the full drawable
    // region down to it, but the later steps work on a smaller area and are skipped once it is
    // empty.
    Region area(RECT { std::max<LONG>(within.left, 0), std::max<LONG>(within.top, 0),
        std::min<LONG>(within.right, s.Width()), std::min<LONG>(within.bottom, s.Height()) });
    if (m_visible && !area.IsEmpty())
        area = area.Combine(*m_visible, Region::Op::And);
    if (m_attributes.clip && !area.IsEmpty()) {
        Region clip = *m_attributes.clip;
        clip.Offset(m_origin.x, m_origin.y);
        area = area.Combine(clip, Region::Op::And);
    }
    return area;
}

// Takes surface pixels, not device units. Drawing on memory and page DCs causes no screen damage,
// so it is ignored here.
void DeviceContext::Touched(const RECT& surfaceRect) const
{
    if (m_screen)
        NotifyScreenDamage(surfaceRect);
}

// The shared pointer keeps the DC alive for as long as the caller holds it, even if its handle is
// removed meanwhile, as DeleteDC does. Callers must test it for null.
std::shared_ptr<DeviceContext> LookupDC(HDC dc)
{
    return GdiObjectAs<DeviceContext>(dc);
}

// SelectObject does not mark stock bitmaps, so selecting one does not make this true.
bool IsBitmapSelected(HGDIOBJ handle)
{
    auto bitmap = LookupBitmap(handle);
    return bitmap && bitmap->m_selectedIn;
}

HDC CreateScreenDC()
{
    // Origin (0, 0) and no visible region mean the whole screen, until SetDCOrigin and
    // SetDCVisibleRegion narrow the DC to a window.
    auto dc = NewDC(false);
    dc->m_screen = true;
    dc->m_deviceSurface = ScreenSurface();
    return Insert(std::move(dc));
}

HDC CreatePageDC(std::shared_ptr<PageDevice> device)
{
    // This reference stays usable after `device` is moved into the DC below, since the move hands
    // over ownership of the same object.
    const PageGeometry& g = device->Geometry();
    auto dc = NewDC(false);
    // Drawing the device does not take (a flood fill, a focus rectangle) lands on one scratch row.
    auto row = std::shared_ptr<BYTE[]>(new BYTE[size_t(std::max(g.printableWidth, 1)) * 4]());
    // With a row stride of 0, each row of the surface maps to the same memory: a page of 4800 by
    // 6600 needs 19200 bytes instead of about 126 million. The surface gets a bare pointer, so the
    // deleter captures `row` to keep the buffer alive as long as the surface. The minimum of 1
    // avoids an empty surface.
    auto surface = std::shared_ptr<Surface>(
        new Surface(std::max(g.printableWidth, 1), std::max(g.printableHeight, 1), 32, row.get(), 0, false),
        [row](Surface* s) { delete s; });
    dc->m_deviceSurface = std::move(surface);
    dc->m_page = std::move(device);
    return Insert(std::move(dc));
}

void SetDCOrigin(HDC hdc, POINT origin)
{
    if (auto dc = LookupDC(hdc))
        dc->m_origin = origin;
}

// An invalid handle gives (0, 0), the same as a DC whose origin is there.
POINT GetDCOrigin(HDC hdc)
{
    auto dc = LookupDC(hdc);
    return dc ? dc->m_origin : POINT { 0, 0 };
}

void SetDCVisibleRegion(HDC hdc, const Region& visible)
{
    // The region is copied, so later changes to the caller's do not reach the DC. An empty region
    // blocks all drawing, whereas ClearDCVisibleRegion lifts the limit.
    if (auto dc = LookupDC(hdc))
        dc->m_visible = visible;
}

void ClearDCVisibleRegion(HDC hdc)
{
    if (auto dc = LookupDC(hdc))
        dc->m_visible.reset();
}

void SetDefaultFont(std::shared_ptr<GdiObject> font)
{
    // Existing DCs keep the font they have; only those created afterwards start with this one.
    DefaultFont() = std::move(font);
}

} // namespace platform

using platform::LookupDC;

HDC CreateCompatibleDC(HDC hdc)
{
    // A null handle is accepted. The given DC is only checked, and none of its attributes are
    // carried over: the new one starts with the defaults and the default bitmap.
    if (hdc && !LookupDC(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return platform::Insert(platform::NewDC(true));
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData)
{
    // The name is compared without regard to case, and the device name counts only when the driver
    // is null: (NULL, "display") opens the screen, while another driver name with device "DISPLAY"
    // goes to the printer side. The driver name is not passed on there.
    auto isDisplay = [](LPCSTR name) { return name && strcasecmp(name, "DISPLAY") == 0; };
    if (!isDisplay(driver) && !(driver == nullptr && isDisplay(device)))
        return platform::CreatePrinterDC(device, output, static_cast<const DEVMODE*>(initData));
    return platform::CreateScreenDC();
}

BOOL DeleteDC(HDC hdc)
{
    auto dc = LookupDC(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The marks are cleared now rather than left to the destructor, because another holder of the
    // shared pointer can delay it, and the bitmap should be free as soon as the handle is gone.
    if (dc->m_attributes.bitmap && dc->m_attributes.bitmap->m_selectedIn == dc.get())
        dc->m_attributes.bitmap->m_selectedIn = nullptr;
    // Saved states hold bitmaps too, and the destructor looks only at the current one.
    for (auto& saved : dc->m_saved)
        if (saved.bitmap && saved.bitmap->m_selectedIn == dc.get())
            saved.bitmap->m_selectedIn = nullptr;
    platform::RemoveGdiObject(hdc);
    return TRUE;
}

int SaveDC(HDC hdc)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return 0;
    if (dc->m_recorder)
        platform::RecordSaveDC(*dc);
    // The copy shares the selected objects, so they stay alive while saved. The value returned is
    // the new depth, which serves as the level for RestoreDC: the first save gives 1.
    dc->m_saved.push_back(dc->m_attributes);
    return int(dc->m_saved.size());
}

BOOL RestoreDC(HDC hdc, int level)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    int count = int(dc->m_saved.size());
    // Counts back from the latest save: with three saved, -1 becomes 3 and -3 becomes 1, while -4
    // becomes 0 and is refused below, as is a level of 0.
    if (level < 0)
        level = count + 1 + level;
    if (level < 1 || level > count)
        return FALSE;
    if (dc->m_recorder)
        platform::RecordRestoreDC(*dc, level);
    // Held so that the bitmap being replaced is still there when its mark is cleared below.
    auto previousBitmap = dc->m_attributes.bitmap;
    // The state must be copied out before the resize destroys it. The restored level and those
    // above it are dropped: restoring level 2 of 3 takes m_saved[1] and leaves one state.
    dc->m_attributes = dc->m_saved[size_t(level - 1)];
    dc->m_saved.resize(size_t(level - 1));
    if (previousBitmap != dc->m_attributes.bitmap) {
        if (previousBitmap && previousBitmap->m_selectedIn == dc.get())
            previousBitmap->m_selectedIn = nullptr;
        // Stock bitmaps stay unmarked because many memory DCs can have the same one selected.
        if (dc->m_attributes.bitmap && !dc->m_attributes.bitmap->m_stock)
            dc->m_attributes.bitmap->m_selectedIn = dc.get();
    }
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle)
{
    auto dc = LookupDC(hdc);
    auto object = platform::LookupGdiObject(handle);
    if (!dc || !object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    platform::DcAttributes& a = dc->m_attributes;
    std::shared_ptr<platform::GdiObject> previous;
    DWORD type = object->Type();
    // Only these three types are recorded here, and before the DC's own attributes change.
    if (dc->m_recorder && (type == OBJ_PEN || type == OBJ_BRUSH || type == OBJ_FONT))
        platform::RecordSelect(*dc, object);
    switch (type) {
    case OBJ_PEN:
        previous = a.pen;
        a.pen = object;
        break;
    case OBJ_BRUSH:
        previous = a.brush;
        a.brush = object;
        break;
    case OBJ_FONT:
        previous = a.font;
        a.font = object;
        break;
    case OBJ_REGION:
        // For a region the result is SelectClipRgn's status code cast to a handle, not a previous
        // object, so callers must not select it back.
        return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(hdc, HRGN(handle))));
    case OBJ_BITMAP: {
        auto bitmap = std::static_pointer_cast<platform::BitmapObject>(object);
        // Only memory DCs take bitmaps, as others draw on a fixed surface. This refusal and the
        // one for a bitmap held by another DC leave the last error untouched.
        if (!dc->m_memory)
            return nullptr;
        // Selecting the current bitmap again succeeds and returns that bitmap as the previous one.
        if (bitmap == a.bitmap)
            return handle;
        if (bitmap->m_selectedIn && bitmap->m_selectedIn != dc.get())
            return nullptr;
        previous = a.bitmap;
        if (a.bitmap && a.bitmap->m_selectedIn == dc.get())
            a.bitmap->m_selectedIn = nullptr;
        a.bitmap = bitmap;
        if (!bitmap->m_stock)
            bitmap->m_selectedIn = dc.get();
        break;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // `previous` keeps the replaced object alive until its handle is read. Null also comes back
    // when nothing was selected before, as with a font on a DC made before SetDefaultFont.
    return previous ? previous->m_handle : nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return nullptr;
    const platform::DcAttributes& a = dc->m_attributes;
    std::shared_ptr<platform::GdiObject> object;
    switch (type) {
    case OBJ_PEN:
        object = a.pen;
        break;
    case OBJ_BRUSH:
        object = a.brush;
        break;
    case OBJ_FONT:
        object = a.font;
        break;
    case OBJ_PAL:
        object = a.palette;
        break;
    case OBJ_BITMAP:
        // A DC that is not a memory DC has no bitmap to report, so the answer is null there, as it
        // is for an unknown type.
        object = dc->m_memory ? a.bitmap : nullptr;
        break;
    default:
        break;
    }
    return object ? object->m_handle : nullptr;
}

// Generates a setter and getter for one attribute that takes values without a range check. The
// setter returns the old value, and both return `fail` for an invalid DC.
#define DC_ATTRIBUTE(Set, Get, Type, member, fail, record)                                                   \
    Type Set(HDC hdc, Type value)                                                                            \
    {                                                                                                        \
        auto dc = LookupDC(hdc);                                                                             \
        if (!dc)                                                                                             \
            return fail;                                                                                     \
        if (dc->m_recorder)                                                                                  \
            platform::RecordValue(*dc, record, DWORD(value));                                                \
        Type previous = dc->m_attributes.member;                                                             \
        dc->m_attributes.member = value;                                                                     \
        return previous;                                                                                     \
    }                                                                                                        \
    Type Get(HDC hdc)                                                                                        \
    {                                                                                                        \
        auto dc = LookupDC(hdc);                                                                             \
        return dc ? dc->m_attributes.member : fail;                                                          \
    }

// CLR_INVALID marks failure because 0 is a valid colour, black.
DC_ATTRIBUTE(SetBkColor, GetBkColor, COLORREF, bkColor, CLR_INVALID, EMR_SETBKCOLOR)
DC_ATTRIBUTE(SetTextColor, GetTextColor, COLORREF, textColor, CLR_INVALID, EMR_SETTEXTCOLOR)

#undef DC_ATTRIBUTE

// Attributes with a closed set of values: anything else fails and changes nothing.
static int SetChoice(HDC hdc, int value, int low, int high, int platform::DcAttributes::*member, DWORD record)
{
    auto dc = LookupDC(hdc);
    if (!dc || value < low || value > high) {
        // Failure returns 0, which cannot be mistaken for a previous value because the ranges
        // passed in below start at 1. SetROP2 with 17, for example, is above R2_WHITE (16), so it
        // sets ERROR_INVALID_PARAMETER and keeps the old mode.
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return 0;
    }
    if (dc->m_recorder)
        platform::RecordValue(*dc, record, DWORD(value));
    int previous = dc->m_attributes.*member;
    dc->m_attributes.*member = value;
    return previous;
}

// Takes a pointer to the member, so one body serves all the getters below; 0 means an invalid DC.
static int GetChoice(HDC hdc, int platform::DcAttributes::*member)
{
    auto dc = LookupDC(hdc);
    return dc ? dc->m_attributes.*member : 0;
}

int SetBkMode(HDC dc, int mode)
{
    return SetChoice(dc, mode, TRANSPARENT, OPAQUE, &platform::DcAttributes::bkMode, EMR_SETBKMODE);
}
int GetBkMode(HDC dc)
{
    return GetChoice(dc, &platform::DcAttributes::bkMode);
}
int SetROP2(HDC dc, int rop2)
{
    return SetChoice(dc, rop2, R2_BLACK, R2_WHITE, &platform::DcAttributes::rop2, EMR_SETROP2);
}
int GetROP2(HDC dc)
{
    return GetChoice(dc, &platform::DcAttributes::rop2);
}
int SetPolyFillMode(HDC dc, int mode)
{
    return SetChoice(
        dc, mode, ALTERNATE, WINDING, &platform::DcAttributes::polyFillMode, EMR_SETPOLYFILLMODE);
}
int GetPolyFillMode(HDC dc)
{
    return GetChoice(dc, &platform::DcAttributes::polyFillMode);
}
int SetStretchBltMode(HDC dc, int mode)
{
    return SetChoice(
        dc, mode, BLACKONWHITE, HALFTONE, &platform::DcAttributes::stretchMode, EMR_SETSTRETCHBLTMODE);
}
int GetStretchBltMode(HDC dc)
{
    return GetChoice(dc, &platform::DcAttributes::stretchMode);
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    // The old origin must be handed out before it is overwritten. A null `previous` is fine here,
    // while GetBrushOrgEx fails without a place to write.
    if (previous)
        *previous = dc->m_attributes.brushOrg;
    if (dc->m_recorder)
        platform::RecordPoint(*dc, EMR_SETBRUSHORGEX, POINT { x, y });
    dc->m_attributes.brushOrg = POINT { x, y };
    return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, LPPOINT origin)
{
    auto dc = LookupDC(hdc);
    if (!dc || !origin)
        return FALSE;
    *origin = dc->m_attributes.brushOrg;
    return TRUE;
}

BOOL GdiFlush()
{
    return TRUE;
}
