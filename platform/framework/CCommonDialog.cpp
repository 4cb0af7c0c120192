/*
 * Checks the dialog's data before OK reaches the platform, while Cancel goes through unchecked.
 */
#include "platform/framework/CCommonDialog.h"

#include "platform/framework/WindowMessageMap.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

BEGIN_MESSAGE_MAP(CCommonDialog, CDialog)
    ON_MESSAGE(WM_INITDIALOG, HandleCommonInitDialog)
END_MESSAGE_MAP()

CCommonDialog::CCommonDialog(CWnd* pParentWnd)
{
    m_pParentWnd = pParentWnd;
}

void CCommonDialog::OnOK()
{
    // Returning before Default withholds the OK from the platform, so the dialog stays open for
    // correction.
    if (!UpdateData(TRUE))
        return;
    Default();
}

void CCommonDialog::OnCancel()
{
    Default();
}

LRESULT CCommonDialog::HandleCommonInitDialog(WPARAM, LPARAM)
{
    LRESULT result = Default();
    OnInitDialog();
    return result;
}
