// The colours dialog: the text and background colours of the script views, each chosen from a list
// of the 27 colours whose red, green and blue are 0, 127 or 255. The caller sets both colours
// before the run and reads them after OK; OK needs a colour chosen in each list.
#pragma once

#include "editor/WColorCombo.h"
#include "uiframework/WProdDialog.h"

class WColorsDialog : public WProdDialog {
public:
    explicit WColorsDialog(CWnd* pParentWnd = nullptr);

    // The class library's initialisation is not run: the lists are filled and their colours
    // selected; a colour not among them leaves its list without a selection.
    BOOL OnInitDialog() override;
    void OnOK() override;

    WColorCombo m_wndText;
    WColorCombo m_wndBackground;
    COLORREF m_crText = 0;
    COLORREF m_crBackground = 0;

protected:
    // The lists ask their item height while the dialog makes them, before they are subclassed.
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    DECLARE_MESSAGE_MAP()
};
