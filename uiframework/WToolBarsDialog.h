// The toolbars dialog: the host frame's toolbars listed with a tick for those shown, the user's own
// ones renamed, made and deleted, a built-in one reset to its buttons, one button size for all,
// and a request for button customization. Nothing changes before OK, but a reset.
#pragma once

#include <vector>

#include "uiframework/WProdDialog.h"

class WTovikToolBar;

class WToolBarsDialog : public WProdDialog {
    DECLARE_DYNAMIC(WToolBarsDialog)
public:
    WToolBarsDialog();
    ~WToolBarsDialog() override;

    // The frame whose bars are listed; set before the dialog runs.
    CFrameWnd* m_frame = nullptr;
    // Set by Customize, which acts as OK.
    BOOL m_customizeRequested = FALSE;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnNew();
    afx_msg void OnDelete();
    afx_msg void OnCustomize();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    HWND List() const;
    void FillList(bool setSizeButtons);
    void SizeColumn();
    int RowCount() const;
    CString RowText(int row) const;
    WTovikToolBar* RowBar(int row) const;
    bool RowChecked(int row) const;
    void ToggleRow(int row);
    void SelectRow(int row);
    void OnEndLabelEdit(NMHDR* header);
    void OnItemChanged(NMHDR* header);

    HIMAGELIST m_stateImages = nullptr;
    std::vector<WTovikToolBar*> m_barsToDelete;
};

// Runs the dialog over the toolbar host frame; after OK with Customize the frame is posted command
// 53350. The dialog's result.
INT_PTR RunToolbarsDialog();
