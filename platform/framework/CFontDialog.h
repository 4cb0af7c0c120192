// The wrapper of the font dialog, started from a LOGFONT when one is given.
#pragma once

#include "platform/framework/CCommonDialog.h"
#include "platform/framework/CString.h"

class CFontDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    explicit CFontDialog(LPLOGFONTA lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
        HDC hdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
    // IDOK with a font, IDCANCEL otherwise.
    INT_PTR DoModal() override;

    void GetCurrentFont(LPLOGFONTA lplf) const { *lplf = m_lf; }
    CString GetFaceName() const { return CString(m_lf.lfFaceName); }
    // Tenths of a point.
    int GetSize() const { return m_cf.iPointSize; }
    int GetWeight() const { return int(m_lf.lfWeight); }
    BOOL IsBold() const { return m_lf.lfWeight >= FW_BOLD; }
    BOOL IsItalic() const { return m_lf.lfItalic != 0; }
    COLORREF GetColor() const { return m_cf.rgbColors; }

    CHOOSEFONT m_cf {};
    LOGFONTA m_lf {};
};
