// Context help for a dialog: a right click on the dialog or a label offers "What's This?", a help
// request on a control shows that control's topic in a popup, and one on the background the
// dialog's own topic. Control topics are numbered from a table of dialog class names.
#pragma once

#include "platform/framework.h"
#include "player/PlayerIds.h"

// A dialog class's help-table number: its controls' topics are number x 65536 + control id.
struct HelpClassEntry {
    char name[31];
    WORD number;
};
constexpr int HelpClassCount = 30;
extern const HelpClassEntry HelpClassTable[HelpClassCount];
// Controls of this window class get no help of their own: the dialog's topic stands for them.
extern const char HelpSpecialClass[];

constexpr UINT HelpAtPointCommand = HELP_AT_POINT_COMMAND;
constexpr UINT HelpMenuResource = HELP_MENU_RESOURCE;
constexpr int HelpMenuIndex = 11;

class ContextHelpDialog : public CDialog {
    DECLARE_DYNAMIC(ContextHelpDialog)
public:
    ContextHelpDialog(UINT nIDTemplate, CWnd* pParent = nullptr);

    // The help topic of what lies at the help point: the control's in a popup, or the dialog's.
    virtual void ShowHelpAtPoint();
    CPoint GetHelpPoint() const { return m_helpPoint; }

protected:
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnHelpAtPoint();
    DECLARE_MESSAGE_MAP()

private:
    // The dialog's child at a screen point that gets help of its own; null for none.
    HWND ControlWithHelpAt(CPoint point) const;

    CPoint m_helpPoint;
    BOOL m_bHelpMode = FALSE;
};
