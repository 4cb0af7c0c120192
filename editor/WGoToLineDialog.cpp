/*
 * Moves the line number between member and field; the range check follows its exchange so that a
 * refusal returns the focus to that field.
 */
#include "editor/WGoToLineDialog.h"

#include "editor/EditorIds.h"

WGoToLineDialog::WGoToLineDialog(CWnd* pParentWnd)
    : WProdDialog(IDD_GO_TO_LINE, 0, nullptr, FALSE, pParentWnd)
{
}

void WGoToLineDialog::DoDataExchange(CDataExchange* pDX)
{
    WProdDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_GO_TO_LINE_NUMBER, m_nLine);
    DDV_MinMaxInt(pDX, m_nLine, 1, 2000000000);
}
