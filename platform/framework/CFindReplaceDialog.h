// The wrapper of the modeless find and replace dialogs. Made on the heap; it deletes itself when
// its window is gone. The owner receives FINDMSGSTRING (registered with RegisterWindowMessage) and
// finds the object with GetNotifier.
#pragma once

#include "platform/framework/CCommonDialog.h"
#include "platform/framework/CString.h"

class CFindReplaceDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFindReplaceDialog)
public:
    CFindReplaceDialog();

    // A find dialog, or with bFindDialogOnly FALSE a replace dialog, owned by pParentWnd (else the
    // main window). FALSE when it could not be made (the object is deleted then).
    using CCommonDialog::Create;
    BOOL Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith = nullptr,
        DWORD dwFlags = FR_DOWN, CWnd* pParentWnd = nullptr);
    static CFindReplaceDialog* GetNotifier(LPARAM lParam);

    CString GetFindString() const { return CString(m_fr.lpstrFindWhat); }
    CString GetReplaceString() const { return CString(m_fr.lpstrReplaceWith); }
    BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
    BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
    BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
    BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
    BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
    BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
    BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }

    FINDREPLACE m_fr {};

protected:
    void PostNcDestroy() override;

    char m_szFindWhat[128] = "";
    char m_szReplaceWith[128] = "";
};
