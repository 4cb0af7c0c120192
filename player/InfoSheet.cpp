/*
 * Runs a modal property sheet whose pages differ only in their dialog templates, and hides two of
 * the sheet's buttons on creation.
 */
#include "player/InfoSheet.h"

#include "player/PlayerIds.h"

IMPLEMENT_DYNAMIC(InfoSheet, CPropertySheet)
IMPLEMENT_DYNCREATE(InfoSheetPage1, CPropertyPage)
IMPLEMENT_DYNCREATE(InfoSheetPage2, CPropertyPage)
IMPLEMENT_DYNCREATE(InfoSheetPage3, CPropertyPage)

BEGIN_MESSAGE_MAP(InfoSheet, CPropertySheet)
    ON_WM_CREATE()
END_MESSAGE_MAP()

InfoSheet::InfoSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage)
{
}

int InfoSheet::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 makes the window's creation fail, so a failure of the base class is passed on.
    if (CPropertySheet::OnCreate(lpCreateStruct) == -1)
        return -1;
    for (UINT id : { UINT(ID_HELP), UINT(ID_APPLY_NOW) })
        if (CWnd* button = GetDlgItem(int(id)))
            button->ShowWindow(SW_HIDE);
    return 0;
}

InfoSheetPage1::InfoSheetPage1()
    : CPropertyPage(IDD_INFO_PAGE1)
{
}

InfoSheetPage2::InfoSheetPage2()
    : CPropertyPage(IDD_INFO_PAGE2)
{
}

InfoSheetPage3::InfoSheetPage3()
    : CPropertyPage(IDD_INFO_PAGE3)
{
}

void RunInfoSheet(CWnd* parent)
{
    InfoSheet sheet(IDS_INFO_SHEET_CAPTION, parent, 0);
    InfoSheetPage1 first;
    InfoSheetPage2 second;
    InfoSheetPage3 third;
    // The tabs follow the order of these calls, so index 0 selects the first page. The sheet keeps
    // pointers to the pages, which must outlive DoModal.
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);
    sheet.DoModal();
}
