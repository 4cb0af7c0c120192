/*
 * Runs the system font dialog over m_cf, which points at the object's own m_lf, so the getters
 * read the result directly from these two structures.
 */
#include "platform/framework/CFontDialog.h"

#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

CFontDialog::CFontDialog(LPLOGFONTA lplfInitial, DWORD dwFlags, HDC hdcPrinter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd)
{
    m_cf.lStructSize = sizeof m_cf;
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = dwFlags;
    m_cf.hDC = hdcPrinter;
    if (lplfInitial) {
        m_lf = *lplfInitial;
        // Without this flag the dialog ignores the font in m_lf.
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
}

INT_PTR CFontDialog::DoModal()
{
    m_cf.hwndOwner = PreModal();
    BOOL chosen = ::ChooseFont(&m_cf);
    PostModal();
    return chosen ? IDOK : IDCANCEL;
}
