/*
 * Runs the system colour dialog on m_cc, which carries the starting colour in and the chosen
 * colour out.
 */
#include "platform/framework/CColorDialog.h"

#include <algorithm>

#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)

COLORREF* CColorDialog::GetSavedCustomColors()
{
    // One static array serves each dialog, so custom colours edited in one appear in the next.
    static COLORREF saved[16] = { RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255) };
    return saved;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd)
{
    m_cc.lStructSize = sizeof m_cc;
    m_cc.lpCustColors = GetSavedCustomColors();
    m_cc.Flags = dwFlags;
    // Black is 0 and needs no CC_RGBINIT, because the dialog starts at black without it.
    if ((m_cc.rgbResult = clrInit) != 0)
        m_cc.Flags |= CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal()
{
    m_cc.hwndOwner = PreModal();
    BOOL chosen = ::ChooseColor(&m_cc);
    PostModal();
    // A failed call also ends as IDCANCEL.
    return chosen ? IDOK : IDCANCEL;
}
