// The output window: appending and clearing the messages, and walking from a message to its line.
#include "editor/WOutputView.h"

#include <algorithm>
#include <cstdio>

#include "editor/EditorFont.h"
#include "editor/EditorIds.h"
#include "editor/WMacEdDoc.h"
#include "editor/WMacEdView.h"
#include "editor/WRunWindows.h"
#include "platform/win32.h"

IMPLEMENT_DYNCREATE(WOutputView, CEditView)

BEGIN_MESSAGE_MAP(WOutputView, CEditView)
    ON_MESSAGE(WM_EDITOR_FONTCHANGED, OnFontChanged)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_OUTPUT_CLEAR, OnClearCommand)
    ON_UPDATE_COMMAND_UI(ID_OUTPUT_CLEAR, OnUpdateNeedText)
    ON_COMMAND(ID_OUTPUT_GO_TO_MESSAGE, OnGoToMessageCommand)
    ON_UPDATE_COMMAND_UI(ID_OUTPUT_GO_TO_MESSAGE, OnUpdateNeedText)
    ON_COMMAND(ID_OUTPUT_HIDE, OnHidePane)
    ON_COMMAND(ID_SCRIPT_COPY, OnCopy)
    ON_UPDATE_COMMAND_UI(ID_SCRIPT_COPY, OnUpdateCopy)
    ON_COMMAND(ID_SCRIPT_HELP, OnHelp)
    ON_WM_SIZE()
END_MESSAGE_MAP()

WOutputView::~WOutputView() = default;

BOOL WOutputView::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // A view whose window could not be made has deleted itself.
    if (!CEditView::CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
            hWndParent, nIDorHMenu, lpParam))
        return FALSE;
    ApplyFont();
    return TRUE;
}

BOOL WOutputView::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Calls CView's version directly, so CEditView's own handling of the control's notifications
    // is left out.
    return CView::OnChildNotify(message, wParam, lParam, pResult);
}

void WOutputView::ApplyFont()
{
    m_font.DeleteObject();
    m_font.Attach(CreateEditorFont());
    SendMessage(WM_SETFONT, WPARAM(m_font.m_hObject), TRUE);
}

LRESULT WOutputView::OnFontChanged(WPARAM, LPARAM)
{
    ApplyFont();
    return 1;
}

// Reads the full text back and sets it again with the addition, so the cost grows with the text
// and the caret returns to the start. The message cursor is not touched.
void WOutputView::AppendText(CString text)
{
    CString current;
    GetWindowText(current);
    SetWindowText(current + text);
}

void WOutputView::Clear()
{
    SetWindowText("");
    m_nMessageCursor = -1;
}

BOOL WOutputView::HasText() const
{
    return GetWindowTextLength(m_hWnd) > 0;
}

int WOutputView::ParseMessageLine(int line)
{
    char text[512];
    // The edit control does not terminate the copied line; one byte of the 512 is kept free for
    // the null, and the clamp keeps the index within the array.
    int length = GetEditCtrl().GetLine(line, text, 511);
    text[std::clamp(length, 0, 511)] = '\0';
    // An empty edit control still reports one line, so the walks can arrive here without text.
    if (!HasText())
        return -1;
    CString format;
    // The resource text serves as the scanf pattern and has to hold one integer conversion and
    // match the wording of the messages; a line that does not match names no script line.
    format.LoadString(IDS_MESSAGE_LINE_FORM);
    int number = 0;
    if (std::sscanf(text, format, &number) != 1)
        return -1;
    // Messages count lines from 1, so 12 becomes 11. A 0 stays 0, since -1 would mean no line.
    return std::max(number - 1, 0);
}

int WOutputView::JumpTo(int line, int scriptLine)
{
    m_nMessageCursor = line;
    CEdit& edit = GetEditCtrl();
    edit.LineScroll(line - edit.GetFirstVisibleLine());
    return scriptLine;
}

int WOutputView::NextMessage()
{
    int count = GetEditCtrl().GetLineCount();
    // The walk starts behind the last message shown, and a cursor left beyond a shorter text wraps
    // to 0.
    if (++m_nMessageCursor >= count)
        m_nMessageCursor = 0;
    int start = m_nMessageCursor;
    int line = start;
    // Each line is tried once, the starting one included, so a lone message is found again on the
    // next call; without a match the cursor stays on the start line.
    do {
        int scriptLine = ParseMessageLine(line);
        if (scriptLine >= 0)
            return JumpTo(line, scriptLine);
        line = line + 1 >= count ? 0 : line + 1;
    } while (line != start);
    return -1;
}

int WOutputView::PrevMessage()
{
    int count = GetEditCtrl().GetLineCount();
    // From 0, or from -1 after Clear, this goes to the last line.
    if (--m_nMessageCursor < 0)
        m_nMessageCursor = count - 1;
    int start = m_nMessageCursor;
    int line = start;
    do {
        int scriptLine = ParseMessageLine(line);
        if (scriptLine >= 0)
            return JumpTo(line, scriptLine);
        line = line - 1 < 0 ? count - 1 : line - 1;
    } while (line != start);
    return -1;
}

WMacEdView* WOutputView::GetEditView() const
{
    auto* pDoc = dynamic_cast<WMacEdDoc*>(m_pDocument);
    return pDoc ? pDoc->GetEditView() : nullptr;
}

void WOutputView::GoToMessage()
{
    int line = GetEditCtrl().LineFromChar(-1);
    WMacEdView* pView = GetEditView();
    if (ParseMessageLine(line) < 0) {
        if (pView)
            pView->SetErrorLine(-1);
        m_nMessageCursor = 0;
        return;
    }
    m_nMessageCursor = line - 1;
    if (pView) {
        pView->SetFocus();
        pView->PostMessage(WM_COMMAND, ID_SCRIPT_NEXT_MESSAGE);
    }
}

void WOutputView::OnLButtonDblClk(UINT, CPoint)
{
    // The edit control's own word selection does not take place.
    GoToMessage();
}

void WOutputView::OnContextMenu(CWnd*, CPoint point)
{
    int start = 0;
    int end = 0;
    GetEditCtrl().GetSel(start, end);
    // Without a selection, a left click is simulated at the pointer, which moves the caret to the
    // line that GoToMessage will use; an existing selection is left for copying.
    if (start == end) {
        CPoint client = point;
        ScreenToClient(&client);
        SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
        SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    }
    HMENU menus = LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_CONTEXT_MENUS));
    if (!menus)
        return;
    if (HMENU popup = GetSubMenu(menus, IDM_OUTPUT_CONTEXT)) {
        CWnd* pMain = AfxGetMainWnd();
        TrackPopupMenu(popup, TPM_RIGHTBUTTON, point.x, point.y, 0, pMain ? pMain->m_hWnd : m_hWnd, nullptr);
    }
    DestroyMenu(menus);
}

void WOutputView::OnClearCommand()
{
    Clear();
}

void WOutputView::OnGoToMessageCommand()
{
    GoToMessage();
}

void WOutputView::OnUpdateNeedText(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(HasText());
}

void WOutputView::OnHidePane()
{
    WMacEdView* pView = GetEditView();
    if (auto* pFrame = pView ? dynamic_cast<WPaneFrame*>(pView->GetParentFrame()) : nullptr)
        pFrame->ShowOutputPane(FALSE);
}

void WOutputView::OnCopy()
{
    OnEditCopy();
}

void WOutputView::OnUpdateCopy(CCmdUI* pCmdUI)
{
    OnUpdateNeedSel(pCmdUI);
}

void WOutputView::OnHelp()
{
    CWinApp* pApp = AfxGetApp();
    ::WinHelp(m_hWnd, pApp ? pApp->m_pszHelpFilePath : nullptr, HELP_CONTEXTPOPUP, IDH_OUTPUT_WINDOW);
}

void WOutputView::OnSize(UINT nType, int cx, int cy)
{
    CEditView::OnSize(nType, cx, cy);
    // A size can arrive while there is no script view to ask for its frame; the checks then skip
    // the notice.
    if (WMacEdView* pView = GetEditView())
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            pFrame->SendMessage(WM_EDITOR_PANESIZED);
}
