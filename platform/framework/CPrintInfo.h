// What a view's printing and preview hooks share for one print job: the page range, the page
// being printed, the rectangle to draw in and whether it is a preview.
#pragma once

#include "platform/framework/CString.h"
#include "platform/framework/Geometry.h"

class CPrintInfo {
public:
    void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    UINT GetFromPage() const { return m_nFromPage ? m_nFromPage : m_nMinPage; }
    UINT GetToPage() const { return m_nToPage ? m_nToPage : m_nMaxPage; }
    void SetFromPage(UINT nFromPage) { m_nFromPage = nFromPage; }
    void SetToPage(UINT nToPage) { m_nToPage = nToPage; }

    // The print dialog's record (the printing layer's), or null.
    void* m_pPD = nullptr;
    BOOL m_bDirect = FALSE; // printed without the dialog
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw;
    CString m_strPageDesc;

private:
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;
    UINT m_nFromPage = 0;
    UINT m_nToPage = 0;
};
