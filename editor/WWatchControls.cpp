/*
 * Adapts an edit field and a list box to the watch form. The field asks for the Enter key,
 * consumes its character and calls the view to add the name; the list reports to its parent by
 * command message and by switching the parent's button.
 */
#include "editor/WWatchControls.h"

#include "editor/EditorIds.h"
#include "editor/WWatchView.h"
#include "platform/win32.h"

BEGIN_MESSAGE_MAP(WWatchEdit, CEdit)
    ON_WM_CHAR()
    ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCodeMessage)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

void WWatchEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_RETURN) {
        if (m_pView)
            m_pView->AddFromField();
        return;
    }
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}

LRESULT WWatchEdit::OnGetDlgCodeMessage(WPARAM wParam, LPARAM lParam)
{
    // The control's own answer is kept and only extended, so its handling of other keys does not
    // change.
    LRESULT code = Default();
    // Enter reaches the field instead of pressing the form's default button.
    auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && msg->wParam == VK_RETURN)
        code |= DLGC_WANTALLKEYS;
    (void)wParam;
    return code;
}

void WWatchEdit::OnContextMenu(CWnd*, CPoint point)
{
    if (!m_pView)
        return;
    // Recorded before the menu opens, because the view's help command uses this window as its
    // subject.
    m_pView->m_hContextWnd = m_hWnd;
    m_pView->TrackContextMenu(IDM_WATCH_NAME_CONTEXT, point);
}

BEGIN_MESSAGE_MAP(WWatchList, CListBox)
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void WWatchList::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The base class has to finish the click first, so that the selection count read below is the
    // new one.
    CListBox::OnLButtonUp(nFlags, point);
    if (CWnd* pParent = GetParent())
        if (CWnd* pDelete = pParent->GetDlgItem(IDC_WATCH_DELETE))
            pDelete->EnableWindow(GetSelCount() > 0);
}

void WWatchList::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_DELETE)
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_COMMAND, ID_WATCH_DELETE);
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}
