// The player's open dialog, shown when it starts without a show: the file-open dialog with the
// preview pane as its child template, About and Information items in its system menu, and its
// OK, Cancel and Information buttons in a row at the bottom right.
#pragma once

#include "platform/framework.h"
#include "player/PreviewPane.h"

// The system-menu commands of the about box and the information sheet.
constexpr UINT AboutSystemCommand = 0x10;

class OpenPreviewDialog : public CFileDialog {
public:
    OpenPreviewDialog(BOOL bOpenFileDialog, LPCTSTR lpszTitle, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
        DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd);
    ~OpenPreviewDialog() override;

    PreviewPane& GetPane() { return m_pane; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnQueryDragIcon(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void LayOutButtons(int cx, int cy);

    PreviewPane m_pane;
    HICON m_hIcon = nullptr;
    BOOL m_bFirstSize = TRUE;
    // Set once OnInitDialog has run: sizes given while the platform builds the dialog come before.
    BOOL m_bInitialised = FALSE;
    CString m_strTitle;
};
