/*
 * Keeps three check boxes and the OK button in step by routing each click through the data
 * exchange.
 */
#include "player/PlaySettingsDialog.h"

#include "player/PlayerIds.h"

PlaySettingsDialog::PlaySettingsDialog(CWnd* pParent)
    : CDialog(IDD_PLAY_SETTINGS, pParent)
{
}

BOOL PlaySettingsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The base class has just written the fields to the boxes; reading them back sets OK's initial
    // state.
    UpdateData(TRUE);
    return TRUE;
}

void PlaySettingsDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_AUTO_ADVANCE, m_nAutoAdvance);
    DDX_Check(pDX, IDC_LOOP, m_nLoop);
    DDX_Check(pDX, IDC_SHOW_CURSOR, m_nShowCursor);
    if (pDX->m_bSaveAndValidate) {
        if (CWnd* ok = GetDlgItem(IDOK))
            ok->EnableWindow(m_nAutoAdvance || m_nLoop || m_nShowCursor);
    }
}

BOOL PlaySettingsDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // The fields are refreshed before the base class handles the click.
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_AUTO_ADVANCE || id == IDC_LOOP || id == IDC_SHOW_CURSOR))
        UpdateData(TRUE);
    return CDialog::OnCommand(wParam, lParam);
}
