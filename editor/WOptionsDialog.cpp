/*
 * Moves the two option values between the dialog's controls and its members, refusing tab widths
 * outside the allowed range.
 */
#include "editor/WOptionsDialog.h"

#include "editor/EditorIds.h"

WOptionsDialog::WOptionsDialog()
    : WProdDialog(IDD_EDITOR_OPTIONS, 0, nullptr, FALSE, nullptr)
{
}

void WOptionsDialog::DoDataExchange(CDataExchange* pDX)
{
    WProdDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_OPTIONS_AUTOSAVE, m_bAutoSave);
    DDX_Text(pDX, IDC_OPTIONS_TAB_WIDTH, m_nTabWidth);
    DDV_MinMaxInt(pDX, m_nTabWidth, 2, 30);
}
