/*
 * Wraps graphics handles in C++ objects that register themselves, and delete the handle when they
 * go. The creation calls end in Attach, which stores the handle and enters the wrapper in the
 * thread's handle map; Detach undoes both, and the destructor goes through DeleteObject.
 * FromHandle asks the same map, which uses MakeTemporary and ReleaseTemporary for wrappers that
 * only borrow a handle. Creation failures arrive as null handles, so Attach turns them into FALSE
 * and the throwing constructors into an exception.
 */
#include "platform/framework/CGdiObject.h"

#include "platform/framework/CDC.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/HandleMap.h"
#include "platform/metafile/metafile.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/raster.h"
#include "platform/text/text.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

// A temporary wrapper of the handle's own kind, so that the typed FromHandle casts hold.
CGdiObject* MakeTemporary(HGDIOBJ handle)
{
    CGdiObject* object;
    switch (::GetObjectType(handle)) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        object = new CPen;
        break;
    case OBJ_BRUSH:
        object = new CBrush;
        break;
    case OBJ_FONT:
        object = new CFont;
        break;
    case OBJ_BITMAP:
        object = new CBitmap;
        break;
    case OBJ_PAL:
        object = new CPalette;
        break;
    case OBJ_REGION:
        object = new CRgn;
        break;
    // Any other kind gets the base wrapper, which carries the handle but has no typed operations.
    default:
        object = new CGdiObject;
        break;
    }
    // The handle is stored directly because Attach would register this borrowed wrapper as the
    // permanent owner.
    object->m_hObject = handle;
    return object;
}

// Clears the handle so that ~CGdiObject finds nothing to delete; the graphics object outlives its
// temporary wrapper.
void ReleaseTemporary(CGdiObject* object)
{
    object->m_hObject = nullptr;
}

platform::HandleMap<HGDIOBJ, CGdiObject>& GdiHandleMap()
{
    // One map per thread, built on first use, so a wrapper attached on one thread is not found by
    // FromHandle on another.
    thread_local platform::HandleMap<HGDIOBJ, CGdiObject> map(&MakeTemporary, &ReleaseTemporary);
    return map;
}

// A handle that the lookup does not know counts as not stock.
bool IsStock(HGDIOBJ handle)
{
    auto object = platform::LookupGdiObject(handle);
    return object && object->m_stock;
}

} // namespace

// Derived wrappers add no cleanup of their own; this one call serves them all.
CGdiObject::~CGdiObject()
{
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return GdiHandleMap().FromHandle(hObject);
}

void CGdiObject::DeleteTempMap()
{
    GdiHandleMap().DeleteTemporary();
}

// Replaces m_hObject without deleting what it held, so a wrapper in use needs DeleteObject or
// Detach first.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject)
        return FALSE;
    m_hObject = hObject;
    GdiHandleMap().SetPermanent(hObject, this);
    return TRUE;
}

// Gives ownership back to the caller. The map entry goes too, so that FromHandle no longer answers
// this wrapper.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ handle = m_hObject;
    if (handle)
        GdiHandleMap().RemoveHandle(handle);
    m_hObject = nullptr;
    return handle;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // The stock test reads m_hObject, which Detach clears on the next line.
    bool stock = IsStock(m_hObject);
    HGDIOBJ handle = Detach();
    // A stock object is merely let go and reported as TRUE; other handles are really deleted.
    return stock ? TRUE : ::DeleteObject(handle);
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    return Attach(::GetStockObject(nIndex));
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObject(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const
{
    return UINT(::GetObjectType(m_hObject));
}

// When this throws, the base destructor still runs, but it finds a null handle and does nothing.
CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    if (!CreatePen(nPenStyle, nWidth, crColor))
        AfxThrowResourceException();
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen)
{
    return Attach(::CreatePenIndirect(lpLogPen));
}

CBrush::CBrush(COLORREF crColor)
{
    if (!CreateSolidBrush(crColor))
        AfxThrowResourceException();
}

CBrush::CBrush(int nIndex, COLORREF crColor)
{
    if (!CreateHatchBrush(nIndex, crColor))
        AfxThrowResourceException();
}

CBrush::CBrush(CBitmap* pBitmap)
{
    if (!CreatePatternBrush(pBitmap))
        AfxThrowResourceException();
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    return Attach(::CreateSolidBrush(crColor));
}

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor)
{
    return Attach(::CreateHatchBrush(nIndex, crColor));
}

// A null pBitmap is passed on as a null handle; if no brush results, Attach answers FALSE.
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return Attach(::CreatePatternBrush(pBitmap ? static_cast<HBITMAP>(pBitmap->m_hObject) : nullptr));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush)
{
    return Attach(::CreateBrushIndirect(lpLogBrush));
}

// The brush is shared, not copied, so the wrapper relies on the stock test in DeleteObject to
// spare it.
BOOL CBrush::CreateSysColorBrush(int nIndex)
{
    return Attach(::GetSysColorBrush(nIndex));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateBitmapIndirect(LPBITMAP lpBitmap)
{
    return Attach(::CreateBitmapIndirect(lpBitmap));
}

// pDC is dereferenced unchecked and must not be null.
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const
{
    return DWORD(::GetBitmapBits(static_cast<HBITMAP>(m_hObject), LONG(dwCount), lpBits));
}

DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits)
{
    return DWORD(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), dwCount, lpBits));
}

BOOL CPalette::CreatePalette(LPLOGPALETTE lpLogPalette)
{
    return Attach(::CreatePalette(lpLogPalette));
}

int CPalette::GetEntryCount() const
{
    // For a palette, GetObject writes just a 16-bit entry count; a failed call answers 0.
    WORD count = 0;
    return GetObject(sizeof(count), &count) ? count : 0;
}

UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const
{
    return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), nStartIndex, nNumEntries, lpPaletteColors);
}

UINT CPalette::SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors)
{
    return ::SetPaletteEntries(static_cast<HPALETTE>(m_hObject), nStartIndex, nNumEntries, lpPaletteColors);
}

UINT CPalette::GetNearestPaletteIndex(COLORREF crColor) const
{
    return ::GetNearestPaletteIndex(static_cast<HPALETTE>(m_hObject), crColor);
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    return Attach(::CreateRectRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect)
{
    return Attach(::CreateRectRgnIndirect(lpRect));
}

BOOL CRgn::CreatePolygonRgn(LPPOINT lpPoints, int nCount, int nMode)
{
    return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
}

// The result is written into this object's existing region, so one must be attached beforehand. A
// null source suits modes that ignore it: RGN_COPY reads only pRgn1.
int CRgn::CombineRgn(CRgn* pRgn1, CRgn* pRgn2, int nCombineMode)
{
    return ::CombineRgn(*this, pRgn1 ? HRGN(*pRgn1) : nullptr, pRgn2 ? HRGN(*pRgn2) : nullptr, nCombineMode);
}

int CRgn::OffsetRgn(int x, int y)
{
    return ::OffsetRgn(*this, x, y);
}

int CRgn::GetRgnBox(LPRECT lpRect) const
{
    return ::GetRgnBox(*this, lpRect);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    return ::PtInRegion(*this, x, y);
}
