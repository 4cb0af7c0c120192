/*
 * Wraps GDI device contexts in objects and forwards drawing, attribute, clipping, text and print
 * calls to them. Attach ties a DC to its object and enters it in a per-thread handle map, Detach
 * undoes both, and the create and delete calls are built on these two, so map and object stay in
 * step. FromHandle searches the same map and makes a temporary wrapper for a DC that has none.
 * Output and setters go to m_hDC, while colours, modes, origins, extents and text metrics are read
 * from m_hAttribDC. Objects travel as handles and come back as wrappers of the previously selected
 * object.
 */
#include "platform/framework/CDC.h"

#include "platform/framework/HandleMap.h"
#include "platform/metafile/metafile.h"
#include "platform/print/print.h"
#include "platform/raster/raster.h"
#include "platform/text/text.h"

IMPLEMENT_DYNCREATE(CDC, CObject)

namespace {

CDC* MakeTemporary(HDC handle)
{
    // The handles are set directly instead of through Attach, which would register this wrapper as
    // the permanent one.
    CDC* dc = new CDC;
    dc->m_hDC = handle;
    dc->m_hAttribDC = handle;
    return dc;
}

// Clears both handles so that the destructor of a temporary wrapper finds nothing to delete; the
// DC belongs to whoever supplied the handle.
void ReleaseTemporary(CDC* dc)
{
    dc->m_hDC = nullptr;
    dc->m_hAttribDC = nullptr;
}

platform::HandleMap<HDC, CDC>& DcHandleMap()
{
    // One map per thread: a DC attached in one thread is not found by FromHandle in another, which
    // gets a temporary wrapper instead.
    thread_local platform::HandleMap<HDC, CDC> map(&MakeTemporary, &ReleaseTemporary);
    return map;
}

// Lets callers pass a null object, which becomes a null handle instead of a null dereference.
HGDIOBJ HandleOf(const CGdiObject* object)
{
    return object ? object->m_hObject : nullptr;
}

// The cast is unchecked, so Wrapper must match the kind of the handle. The callers ensure this
// because GDI hands back an object of the same kind as the one selected or asked for.
template <typename Wrapper> Wrapper* Wrap(HGDIOBJ handle)
{
    return static_cast<Wrapper*>(CGdiObject::FromHandle(handle));
}

} // namespace

// Deletes a DC that is still held. A derived class whose DC must be released in another way has to
// detach it before this destructor runs.
CDC::~CDC()
{
    DeleteDC();
}

CDC* CDC::FromHandle(HDC hDC)
{
    return DcHandleMap().FromHandle(hDC);
}

// Pointers to temporary wrappers obtained from FromHandle are dead after this call, so they must
// not be stored for later use.
void CDC::DeleteTempMap()
{
    DcHandleMap().DeleteTemporary();
}

BOOL CDC::Attach(HDC hDC)
{
    // The create methods pass GDI's result straight in, so this test is also their failure path:
    // they answer FALSE and the object stays as it was.
    if (!hDC)
        return FALSE;
    m_hDC = hDC;
    m_hAttribDC = hDC;
    // From here on FromHandle answers this very object for the handle.
    DcHandleMap().SetPermanent(hDC, this);
    return TRUE;
}

HDC CDC::Detach()
{
    HDC handle = m_hDC;
    // The map entry must go along with the handle. GDI can reuse handle values, and a stale entry
    // would then lead to this object for an unrelated DC.
    if (handle)
        DcHandleMap().RemoveHandle(handle);
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    return handle;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
}

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData)
{
    return Attach(::CreateDC(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData));
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    // Detach runs first, so the map no longer knows the handle when GDI destroys it. A second call
    // finds a null handle and answers FALSE.
    return ::DeleteDC(Detach());
}

int CDC::SaveDC()
{
    return ::SaveDC(m_hDC);
}

// A positive nSavedDC is a value SaveDC answered; a negative one counts back from the current
// state, so -1 restores the latest save. States saved after the restored one are lost.
BOOL CDC::RestoreDC(int nSavedDC)
{
    return ::RestoreDC(m_hDC, nSavedDC);
}

int CDC::GetDeviceCaps(int nIndex) const
{
    return ::GetDeviceCaps(m_hAttribDC, nIndex);
}

// Keep the answered pen and select it again before the new one is destroyed, since GDI does not
// properly delete an object that is still selected. The same holds for the brush, font and bitmap
// overloads.
CPen* CDC::SelectObject(CPen* pPen)
{
    return Wrap<CPen>(::SelectObject(m_hDC, HandleOf(pPen)));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return Wrap<CBrush>(::SelectObject(m_hDC, HandleOf(pBrush)));
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return Wrap<CFont>(::SelectObject(m_hDC, HandleOf(pFont)));
}

// GDI takes a bitmap only into a memory DC, and into one DC at a time.
CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return Wrap<CBitmap>(::SelectObject(m_hDC, HandleOf(pBitmap)));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, HandleOf(pObject)));
}

// Regions do not follow the pattern of the other overloads: there is no previous object to answer,
// and a null region removes the clip.
int CDC::SelectObject(CRgn* pRgn)
{
    return ::SelectClipRgn(m_hDC, static_cast<HRGN>(HandleOf(pRgn)));
}

// The kind of a stock object depends on nIndex, so the previous object comes back as a plain
// CGdiObject for the caller to interpret.
CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}

// Selecting alone does not map the palette's colours to the device; RealizePalette has to follow.
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    return Wrap<CPalette>(
        ::SelectPalette(m_hDC, static_cast<HPALETTE>(HandleOf(pPalette)), bForceBackground));
}

UINT CDC::RealizePalette()
{
    return ::RealizePalette(m_hDC);
}

CPen* CDC::GetCurrentPen() const
{
    return Wrap<CPen>(::GetCurrentObject(m_hDC, OBJ_PEN));
}

CBrush* CDC::GetCurrentBrush() const
{
    return Wrap<CBrush>(::GetCurrentObject(m_hDC, OBJ_BRUSH));
}

CBitmap* CDC::GetCurrentBitmap() const
{
    return Wrap<CBitmap>(::GetCurrentObject(m_hDC, OBJ_BITMAP));
}

CPalette* CDC::GetCurrentPalette() const
{
    return Wrap<CPalette>(::GetCurrentObject(m_hDC, OBJ_PAL));
}

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    return ::SetBkColor(m_hDC, crColor);
}

COLORREF CDC::GetBkColor() const
{
    return ::GetBkColor(m_hAttribDC);
}

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    return ::SetTextColor(m_hDC, crColor);
}

COLORREF CDC::GetTextColor() const
{
    return ::GetTextColor(m_hAttribDC);
}

int CDC::SetBkMode(int nBkMode)
{
    return ::SetBkMode(m_hDC, nBkMode);
}

int CDC::GetBkMode() const
{
    return ::GetBkMode(m_hAttribDC);
}

int CDC::SetROP2(int nDrawMode)
{
    return ::SetROP2(m_hDC, nDrawMode);
}

int CDC::GetROP2() const
{
    return ::GetROP2(m_hAttribDC);
}

int CDC::SetPolyFillMode(int nPolyFillMode)
{
    return ::SetPolyFillMode(m_hDC, nPolyFillMode);
}

int CDC::SetStretchBltMode(int nStretchMode)
{
    return ::SetStretchBltMode(m_hDC, nStretchMode);
}

// GDI reports the old origin through an out parameter; this and the origin and extent setters
// below turn it into a return value, so a caller can put it back later.
CPoint CDC::SetBrushOrg(int x, int y)
{
    CPoint previous;
    ::SetBrushOrgEx(m_hDC, x, y, &previous);
    return previous;
}

COLORREF CDC::GetNearestColor(COLORREF crColor) const
{
    return ::GetNearestColor(m_hAttribDC, crColor);
}

int CDC::SetMapMode(int nMapMode)
{
    return ::SetMapMode(m_hDC, nMapMode);
}

int CDC::GetMapMode() const
{
    return ::GetMapMode(m_hAttribDC);
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    CPoint previous;
    ::SetViewportOrgEx(m_hDC, x, y, &previous);
    return previous;
}

// Moves the origin relative to where it is: with the origin at (10, 5), an offset of (3, -2) gives
// (13, 3) and answers (10, 5).
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    CPoint previous;
    ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &previous);
    return previous;
}

CPoint CDC::GetViewportOrg() const
{
    CPoint origin;
    ::GetViewportOrgEx(m_hAttribDC, &origin);
    return origin;
}

// Extents count only in the isotropic and anisotropic mapping modes; the other modes have fixed
// scales. In isotropic mode the window extent should be set first, because GDI adjusts the
// viewport extent to keep both axes equal.
CSize CDC::SetViewportExt(int cx, int cy)
{
    CSize previous;
    ::SetViewportExtEx(m_hDC, cx, cy, &previous);
    return previous;
}

CSize CDC::GetViewportExt() const
{
    CSize extent;
    ::GetViewportExtEx(m_hAttribDC, &extent);
    return extent;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    CPoint previous;
    ::SetWindowOrgEx(m_hDC, x, y, &previous);
    return previous;
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    CPoint previous;
    ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &previous);
    return previous;
}

CPoint CDC::GetWindowOrg() const
{
    CPoint origin;
    ::GetWindowOrgEx(m_hAttribDC, &origin);
    return origin;
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    CSize previous;
    ::SetWindowExtEx(m_hDC, cx, cy, &previous);
    return previous;
}

CSize CDC::GetWindowExt() const
{
    CSize extent;
    ::GetWindowExtEx(m_hAttribDC, &extent);
    return extent;
}

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const
{
    ::LPtoDP(m_hAttribDC, lpPoints, nCount);
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const
{
    ::DPtoLP(m_hAttribDC, lpPoints, nCount);
}

int CDC::GetClipBox(LPRECT lpRect) const
{
    return ::GetClipBox(m_hDC, lpRect);
}

int CDC::SelectClipRgn(CRgn* pRgn)
{
    return ::SelectClipRgn(m_hDC, static_cast<HRGN>(HandleOf(pRgn)));
}

// Can only narrow the current clip. To widen it again, restore a saved state or select a new
// region.
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    return ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
}

int CDC::IntersectClipRect(LPCRECT lpRect)
{
    return ::IntersectClipRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2);
}

int CDC::ExcludeClipRect(LPCRECT lpRect)
{
    return ::ExcludeClipRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::RectVisible(LPCRECT lpRect) const
{
    return ::RectVisible(m_hDC, lpRect);
}

CPoint CDC::MoveTo(int x, int y)
{
    CPoint previous;
    ::MoveToEx(m_hDC, x, y, &previous);
    return previous;
}

// Draws from the current position, which MoveTo sets, up to but not including the end point, and
// then moves the position there.
BOOL CDC::LineTo(int x, int y)
{
    return ::LineTo(m_hDC, x, y);
}

BOOL CDC::Polyline(const POINT* lpPoints, int nCount)
{
    return ::Polyline(m_hDC, lpPoints, nCount);
}

BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    return ::Polygon(m_hDC, lpPoints, nCount);
}

BOOL CDC::PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount)
{
    return ::PolyPolygon(m_hDC, lpPoints, lpPolyCounts, nCount);
}

// The right and bottom edges are exclusive: with a one-pixel pen and no scaling, (0, 0, 10, 10)
// covers pixels 0 to 9 each way.
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    return ::Rectangle(m_hDC, x1, y1, x2, y2);
}

BOOL CDC::Rectangle(LPCRECT lpRect)
{
    return ::Rectangle(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    return ::Ellipse(m_hDC, x1, y1, x2, y2);
}

BOOL CDC::Ellipse(LPCRECT lpRect)
{
    return ::Ellipse(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// The last two points need not lie on the curve. They give the directions from the centre of the
// bounding box at which the arc starts and ends; Pie and Chord use them in the same way.
BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ::Chord(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    return ::SetPixel(m_hDC, x, y, crColor);
}

COLORREF CDC::GetPixel(int x, int y) const
{
    return ::GetPixel(m_hDC, x, y);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(HandleOf(pBrush)));
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(HandleOf(pBrush)));
}

void CDC::InvertRect(LPCRECT lpRect)
{
    ::InvertRect(m_hDC, lpRect);
}

// Drawn by XOR, so a second call with the same rectangle erases the first.
void CDC::DrawFocusRect(LPCRECT lpRect)
{
    ::DrawFocusRect(m_hDC, lpRect);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    ::SetBkColor(m_hDC, clr);
    // The brush does the filling; the background colour set above plays no part in it but remains
    // for later text. FillRect takes the brush as an argument and leaves the DC's selected brush
    // alone, so it can be deleted right afterwards.
    HBRUSH brush = ::CreateSolidBrush(clr);
    ::FillRect(m_hDC, lpRect, brush);
    ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Converts a size to edges: x 10, y 20, cx 30, cy 40 becomes the rectangle (10, 20, 40, 60).
    CRect rect(x, y, x + cx, y + cy);
    FillSolidRect(&rect, clr);
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    // A null source is allowed for raster operations that read no source, such as BLACKNESS or
    // PATCOPY.
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
    int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth,
        nSrcHeight, dwRop);
}

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    return ::TextOut(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    return ::TextOut(m_hDC, x, y, str, str.GetLength());
}

// With DT_CALCRECT nothing is drawn and lpRect is changed to the size the text needs.
int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return ::DrawText(m_hDC, str, str.GetLength(), lpRect, nFormat);
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    // Falls back to the output DC when no attribute DC is set; GetTextExtent does the same.
    return ::GetTextMetrics(m_hAttribDC ? m_hAttribDC : m_hDC, lpMetrics);
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    // Starts at zero, so a failed measurement answers an empty size and not stray values.
    SIZE size {};
    ::GetTextExtentPoint32(m_hAttribDC ? m_hAttribDC : m_hDC, lpszString, nCount, &size);
    return CSize(size);
}

UINT CDC::SetTextAlign(UINT nFlags)
{
    return ::SetTextAlign(m_hDC, nFlags);
}

int CDC::StartDoc(LPDOCINFO lpDocInfo)
{
    return ::StartDoc(m_hDC, lpDocInfo);
}

int CDC::StartDoc(LPCTSTR lpszDocName)
{
    // The null output name sends the job to the DC's own device and not to a file.
    DOCINFO info { sizeof info, lpszDocName, nullptr, nullptr, 0 };
    return ::StartDoc(m_hDC, &info);
}

// Pages lie between StartDoc and EndDoc, each enclosed by StartPage and EndPage; AbortDoc ends the
// job early instead of EndDoc.
int CDC::StartPage()
{
    return ::StartPage(m_hDC);
}

int CDC::EndPage()
{
    return ::EndPage(m_hDC);
}

int CDC::EndDoc()
{
    return ::EndDoc(m_hDC);
}

int CDC::AbortDoc()
{
    return ::AbortDoc(m_hDC);
}

int CDC::SetAbortProc(BOOL(CALLBACK* lpfn)(HDC, int))
{
    return ::SetAbortProc(m_hDC, lpfn);
}

int CDC::Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData)
{
    return ::Escape(m_hDC, nEscape, nCount, lpszInData, lpOutData);
}
