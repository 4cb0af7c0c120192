// The wrapper of the open and save dialogs (explorer style). The filter is given as pairs of a
// description and patterns, each ended by '|' ("Shows (*.shw)|*.shw|All files (*.*)|*.*||"). The
// object is attached to the file dialog itself while it runs (a child template's window is the
// child of that); m_ofn may be changed before DoModal.
#pragma once

#include "platform/framework/CCommonDialog.h"
#include "platform/framework/CString.h"

class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
        DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
        CWnd* pParentWnd = nullptr);

    // IDOK with a file, IDCANCEL otherwise (CommDlgExtendedError tells a failure).
    INT_PTR DoModal() override;

    // The chosen file; while the dialog runs, the one it names now.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    // While the dialog runs: its folder.
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }

    OPENFILENAME m_ofn {};
    BOOL m_bOpenFileDialog;

protected:
    char m_szFileName[260] = "";
    char m_szFileTitle[64] = "";
    CString m_strFilter;
    CString m_strDefExt;
};
