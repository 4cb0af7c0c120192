// The player's information sheet: a modal property sheet of three pages of fixed information
// (their texts come from dialog templates 131, 132 and 133), without help and apply buttons.
#pragma once

#include "platform/framework.h"

class InfoSheet : public CPropertySheet {
    DECLARE_DYNAMIC(InfoSheet)
public:
    InfoSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};

// The three pages, each made from its template.
class InfoSheetPage1 : public CPropertyPage {
    DECLARE_DYNCREATE(InfoSheetPage1)
public:
    InfoSheetPage1();
};

class InfoSheetPage2 : public CPropertyPage {
    DECLARE_DYNCREATE(InfoSheetPage2)
public:
    InfoSheetPage2();
};

class InfoSheetPage3 : public CPropertyPage {
    DECLARE_DYNCREATE(InfoSheetPage3)
public:
    InfoSheetPage3();
};

// The sheet with its caption, the parent given and the first page selected, its pages added in
// order, run modally.
void RunInfoSheet(CWnd* parent);
