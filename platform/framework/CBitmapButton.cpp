/*
 * Holds the bitmaps of an owner-drawn button and paints the one that fits its state. LoadBitmaps
 * fills the four slots, from names directly or from ids turned into names, and AutoLoad does so
 * for a dialog's existing button. DrawItem, called through CButton's reflected WM_DRAWITEM, picks
 * a slot and copies it to the screen.
 */
#include "platform/framework/CBitmapButton.h"

#include "platform/framework/CDC.h"
#include "platform/framework/ResourceHandle.h"
#include "platform/raster/raster.h"
#include "platform/text/text.h"
#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

namespace {

void Load(CBitmap& bitmap, LPCTSTR name)
{
    // The old bitmap goes first, so loading again without an optional name empties that slot.
    bitmap.DeleteObject();
    if (name)
        if (HBITMAP loaded = ::LoadBitmap(AfxGetResourceHandle(), name))
            bitmap.Attach(loaded);
}

} // namespace

BOOL CBitmapButton::LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel,
    LPCTSTR lpszBitmapResourceFocus, LPCTSTR lpszBitmapResourceDisabled)
{
    Load(m_bitmap, lpszBitmapResource);
    // Without an up bitmap the other three slots are left as they were.
    if (!m_bitmap.m_hObject)
        return FALSE;
    Load(m_bitmapSel, lpszBitmapResourceSel);
    Load(m_bitmapFocus, lpszBitmapResourceFocus);
    Load(m_bitmapDisabled, lpszBitmapResourceDisabled);
    return TRUE;
}

BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel,
    UINT nIDBitmapResourceFocus, UINT nIDBitmapResourceDisabled)
{
    auto name = [](UINT id) { return id ? MAKEINTRESOURCE(id) : LPCTSTR(nullptr); };
    return LoadBitmaps(name(nIDBitmapResource), name(nIDBitmapResourceSel), name(nIDBitmapResourceFocus),
        name(nIDBitmapResourceDisabled));
}

BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent)
{
    // Subclassing comes first because reading the caption needs the window. A caption of "Stop"
    // loads "StopU", "StopD", "StopF" and "StopX".
    if (!SubclassDlgItem(nID, pParent))
        return FALSE;
    CString name;
    GetWindowText(name);
    if (!LoadBitmaps(name + "U", name + "D", name + "F", name + "X"))
        return FALSE;
    SizeToContent();
    return TRUE;
}

void CBitmapButton::SizeToContent()
{
    BITMAP info {};
    if (!m_bitmap.m_hObject || !m_bitmap.GetBitmap(&info))
        return;
    ::SetWindowPos(
        m_hWnd, nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CBitmap* bitmap = &m_bitmap;
    UINT state = lpDrawItemStruct->itemState;
    // Selected wins over focused, and focused over disabled. A state without a bitmap falls
    // through: a pressed, focused button with no selected bitmap shows the focused one, and the up
    // bitmap is the last resort.
    if ((state & ODS_SELECTED) && m_bitmapSel.m_hObject)
        bitmap = &m_bitmapSel;
    else if ((state & ODS_FOCUS) && m_bitmapFocus.m_hObject)
        bitmap = &m_bitmapFocus;
    else if ((state & ODS_DISABLED) && m_bitmapDisabled.m_hObject)
        bitmap = &m_bitmapDisabled;
    if (!bitmap->m_hObject)
        return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(bitmap);
    const RECT& r = lpDrawItemStruct->rcItem;
    // Copied at its own size, not stretched; SizeToContent makes the button match.
    dc->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, so it is released before the memory DC
    // goes away.
    memory.SelectObject(old);
}
