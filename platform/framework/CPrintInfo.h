// What a view's printing and preview hooks share for one print job: the print dialog that holds
// the page range and the printer DC, the page being printed, the rectangle to draw in, whether it
// is a preview, and whether another page follows.
#pragma once

#include "platform/framework/CString.h"
#include "platform/framework/Geometry.h"

class CPrintDialog;

class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    // The range of pages the document has, and the range the user chose (all pages by default).
    void SetMinPage(UINT nMinPage);
    void SetMaxPage(UINT nMaxPage);
    UINT GetMinPage() const;
    UINT GetMaxPage() const;
    UINT GetFromPage() const;
    UINT GetToPage() const;
    UINT GetOffsetPage() const;

    // Owns the printer DC it returns (deleted with the print information).
    CPrintDialog* m_pPD;
    BOOL m_bDirect = FALSE; // printed on the default printer without the dialog
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw;
    // The preview's status text: "Page %u" and "Pages %u-%u" on two lines.
    CString m_strPageDesc;
};
