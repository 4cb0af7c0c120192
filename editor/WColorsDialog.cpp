/*
 * Fills both lists with the same colours, selects the caller's pair and, on OK, writes the chosen
 * pair back to the members the caller reads. The lists get their item height from the dialog
 * first, then are attached to their objects, and only after that can they be filled.
 */
#include "editor/WColorsDialog.h"

#include "editor/EditorIds.h"
#include "platform/win32.h"

BEGIN_MESSAGE_MAP(WColorsDialog, WProdDialog)
    ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

WColorsDialog::WColorsDialog(CWnd* pParentWnd)
    : WProdDialog(IDD_EDITOR_COLORS, 0, nullptr, FALSE, pParentWnd)
{
}

void WColorsDialog::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (nIDCtl == IDC_COLORS_TEXT || nIDCtl == IDC_COLORS_BACKGROUND)
        lpMeasureItemStruct->itemHeight = WColorCombo::ItemHeight;
    else
        WProdDialog::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

BOOL WColorsDialog::OnInitDialog()
{
    m_wndText.SubclassDlgItem(IDC_COLORS_TEXT, this);
    m_wndBackground.SubclassDlgItem(IDC_COLORS_BACKGROUND, this);
    static const BYTE Levels[] = { 0, 127, 255 };
    for (BYTE red : Levels)
        for (BYTE green : Levels)
            for (BYTE blue : Levels) {
                m_wndText.AddColor(RGB(red, green, blue));
                m_wndBackground.AddColor(RGB(red, green, blue));
            }
    // Looked up after the filling, since a sorted list can move items as others are added; -1
    // clears the selection.
    m_wndText.SetCurSel(m_wndText.FindColor(m_crText));
    m_wndBackground.SetCurSel(m_wndBackground.FindColor(m_crBackground));
    return TRUE;
}

void WColorsDialog::OnOK()
{
    for (WColorCombo* pList : { &m_wndText, &m_wndBackground }) {
        // Both lists are checked before either colour is stored, so a refused OK leaves both
        // members as they were.
        if (pList->GetCurSel() < 0) {
            AfxMessageBox(IDP_NO_COLOR_CHOSEN, MB_OK);
            pList->SetFocus();
            return;
        }
    }
    m_crText = COLORREF(m_wndText.GetItemData(m_wndText.GetCurSel()));
    m_crBackground = COLORREF(m_wndBackground.GetItemData(m_wndBackground.GetCurSel()));
    EndDialog(IDOK);
}
