// The watch window: creation and layout of its controls, adding, refreshing and deleting watches,
// its context menus, commands and help.
#include "editor/WWatchView.h"

#include "editor/EditorIds.h"
#include "editor/WMacEdDoc.h"
#include "editor/WMacEdView.h"
#include "editor/WRunWindows.h"
#include "platform/win32.h"
#include "uiframework/ControlHelpTable.h"

IMPLEMENT_DYNCREATE(WWatchView, CFormView)

BEGIN_MESSAGE_MAP(WWatchView, CFormView)
    ON_WM_SIZE()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(IDC_WATCH_ADD, OnAdd)
    ON_COMMAND(IDC_WATCH_DELETE, OnDelete)
    ON_COMMAND(ID_WATCH_DELETE, OnDelete)
    ON_UPDATE_COMMAND_UI(IDC_WATCH_DELETE, OnUpdateDelete)
    ON_UPDATE_COMMAND_UI(ID_WATCH_DELETE, OnUpdateDelete)
    ON_COMMAND(ID_SCRIPT_CUT, OnCut)
    ON_COMMAND(ID_SCRIPT_COPY, OnCopy)
    ON_COMMAND(ID_SCRIPT_PASTE, OnPaste)
    ON_UPDATE_COMMAND_UI(ID_SCRIPT_CUT, OnUpdateNameSelection)
    ON_UPDATE_COMMAND_UI(ID_SCRIPT_COPY, OnUpdateNameSelection)
    ON_UPDATE_COMMAND_UI(ID_SCRIPT_PASTE, OnUpdatePaste)
    ON_COMMAND(ID_SCRIPT_HELP, OnWhatsThis)
    ON_COMMAND(ID_WATCH_HIDE, OnHidePane)
END_MESSAGE_MAP()

namespace {

constexpr int MaxNameChars = 128;

} // namespace

WWatchView::WWatchView()
    : CFormView(IDD_WATCH_WINDOW)
{
}

WWatchView::~WWatchView()
{
    // The view owns the entries that AddWatch allocates. GetNext moves the position on before the
    // entry is deleted, and the list is emptied afterwards.
    for (POSITION pos = m_watches.GetHeadPosition(); pos;)
        delete static_cast<WatchEntry*>(m_watches.GetNext(pos));
    m_watches.RemoveAll();
}

BOOL WWatchView::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (!CFormView::CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
            hWndParent, nIDorHMenu, lpParam))
        return FALSE;
    // The controls come from the dialog template and exist only once the base call has succeeded,
    // so they are attached here. The button starts disabled because no row is selected yet.
    m_wndDelete.AutoLoad(IDC_WATCH_DELETE, this);
    m_wndDelete.EnableWindow(FALSE);
    // Set before the field is subclassed, so that its handlers have their view from the first
    // message on.
    m_wndName.m_pView = this;
    m_wndName.SubclassDlgItem(IDC_WATCH_NAME, this);
    m_wndList.SubclassDlgItem(IDC_WATCH_LIST, this);
    return TRUE;
}

void WWatchView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    CRect client;
    GetClientRect(&client);
    // Calls the handler directly to lay out the controls for the size the view already has,
    // without waiting for another resize.
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
}

void WWatchView::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_WATCH_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, MaxNameChars);
}

void WWatchView::OnSize(UINT nType, int cx, int cy)
{
    CFormView::OnSize(nType, cx, cy);
    CWnd* pLabel = GetDlgItem(IDC_WATCH_LABEL);
    CWnd* pName = GetDlgItem(IDC_WATCH_NAME);
    CWnd* pDelete = GetDlgItem(IDC_WATCH_DELETE);
    CWnd* pList = GetDlgItem(IDC_WATCH_LIST);
    // A size message can arrive before the template's controls exist; there is nothing to lay out
    // then, and the frame is not notified.
    if (!pLabel || !pName || !pDelete || !pList)
        return;
    CRect label, button;
    pLabel->GetClientRect(&label);
    pDelete->GetClientRect(&button);
    int lw = label.Width(), lh = label.Height(), bw = button.Width(), bh = button.Height();
    // Everything sits on one line above the list, with gaps of 2. For a client of 300 by 100, a
    // label of 40 by 14 and a button of 50 by 20, the label's top is 5, the name field runs from
    // 44 to 246, the button starts at 248 and the list runs from 24 to 98.
    pLabel->SetWindowPos(nullptr, 2, (bh + 4 - lh) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    pName->SetWindowPos(nullptr, lw + 4, 2, cx - lw - bw - 8, bh, SWP_NOZORDER);
    pDelete->SetWindowPos(nullptr, cx - bw - 2, 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    pList->SetWindowPos(nullptr, 2, bh + 4, cx - 4, cy - bh - 6, SWP_NOZORDER);
    ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
    // The frame is reached through the document's script view, so without a document or such a
    // view no size is reported.
    WMacEdDoc* pDoc = GetScriptDocument();
    if (WMacEdView* pView = pDoc ? pDoc->GetEditView() : nullptr)
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            pFrame->SendMessage(WM_EDITOR_PANESIZED);
}

WMacEdDoc* WWatchView::GetScriptDocument() const
{
    return dynamic_cast<WMacEdDoc*>(m_pDocument);
}

const WatchEntry* WWatchView::GetWatch(int index) const
{
    // A negative index is caught before FindIndex, and one past the end makes FindIndex return
    // null, so both give a null result.
    POSITION pos = index >= 0 ? m_watches.FindIndex(index) : nullptr;
    return pos ? static_cast<const WatchEntry*>(m_watches.GetAt(pos)) : nullptr;
}

// The value is fetched anew on each call and not kept in the entry, so a row is only as current as
// the last time it was formatted.
CString WWatchView::FormatRow(const WatchEntry& entry)
{
    WMacEdDoc* pDoc = GetScriptDocument();
    CString value;
    if (pDoc)
        value = pDoc->GetInterface().GetVariableValue(entry.m_strFunction, entry.m_strVariable);
    else
        value.LoadString(IDS_NO_VALUE);
    CString format, row;
    format.LoadString(IDS_WATCH_ROW);
    row.Format(format, LPCSTR(entry.m_strFunction), LPCSTR(entry.m_strVariable), LPCSTR(value));
    return row;
}

void WWatchView::AddWatch(LPCSTR functionName, LPCSTR variableName)
{
    CString function(functionName), variable(variableName);
    // Names are stored in upper case, so "count" is kept and shown as "COUNT". Duplicates are not
    // filtered: adding the same pair twice gives two rows.
    function.MakeUpper();
    variable.MakeUpper();
    m_watches.AddTail(new WatchEntry(function, variable));
    // Rebuilds the whole list, which also renews the values of the older rows. The new watch is in
    // the list before the pane is made visible.
    Refresh();
    if (auto* pFrame = dynamic_cast<WPaneFrame*>(GetParentFrame()))
        pFrame->ShowWatchPane(TRUE);
}

void WWatchView::Refresh()
{
    // Before the list control is attached the watches are merely kept; they appear at the next
    // refresh after that.
    if (!m_wndList.m_hWnd)
        return;
    // Clearing the rows drops the selection too. The loop then adds them in watch order, which
    // DeleteSelected relies on to match a row with its entry.
    m_wndList.ResetContent();
    for (POSITION pos = m_watches.GetHeadPosition(); pos;)
        m_wndList.AddString(FormatRow(*static_cast<WatchEntry*>(m_watches.GetNext(pos))));
}

void WWatchView::AddFromField()
{
    if (!UpdateData(TRUE) || m_strName.IsEmpty())
        return;
    WMacEdDoc* pDoc = GetScriptDocument();
    WMacEdView* pView = pDoc ? pDoc->GetEditView() : nullptr;
    // The function is the one at the caret in the script view; without a view the watch is added
    // with an empty function name.
    CString function = pView ? pView->GetFunctionAtCaret() : CString();
    AddWatch(function, m_strName);
    // Selects the whole name, so that the next one typed replaces it.
    m_wndName.SetSel(0, -1);
}

void WWatchView::DeleteSelected()
{
    // Rows stand in the order of the watches, so a row's index names its watch (its text, formatted
    // again, could differ once the value has changed).
    while (m_wndList.m_hWnd && m_wndList.GetSelCount() > 0) {
        int row = -1;
        // One selected row is fetched per pass because each deletion shifts the rows after it.
        // With rows 1 and 3 selected, removing row 1 turns row 3 into row 2, and the next pass
        // asks for its new index.
        m_wndList.GetSelItems(1, &row);
        m_wndList.DeleteString(UINT(row));
        // The same index is removed from the watch list in the same pass, which keeps rows and
        // entries aligned for the next one.
        if (POSITION pos = m_watches.FindIndex(row)) {
            delete static_cast<WatchEntry*>(m_watches.GetAt(pos));
            m_watches.RemoveAt(pos);
        }
    }
    if (m_wndDelete.m_hWnd)
        m_wndDelete.EnableWindow(FALSE);
}

void WWatchView::OnAdd()
{
    AddFromField();
}

void WWatchView::OnDelete()
{
    DeleteSelected();
}

void WWatchView::OnUpdateDelete(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_wndList.m_hWnd && m_wndList.GetSelCount() > 0);
}

void WWatchView::OnCut()
{
    m_wndName.Cut();
}

void WWatchView::OnCopy()
{
    m_wndName.Copy();
}

void WWatchView::OnPaste()
{
    m_wndName.Paste();
}

void WWatchView::OnUpdateNameSelection(CCmdUI* pCmdUI)
{
    int start = 0, end = 0;
    if (m_wndName.m_hWnd)
        m_wndName.GetSel(start, end);
    // Start and end both stay 0 when the field is not attached, and are equal when only a caret is
    // set, so cut and copy are disabled in either case.
    pCmdUI->Enable(start != end);
}

void WWatchView::OnUpdatePaste(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(::IsClipboardFormatAvailable(CF_TEXT));
}

void WWatchView::TrackContextMenu(int submenu, CPoint point)
{
    HMENU menus = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_CONTEXT_MENUS));
    if (!menus)
        return;
    if (HMENU popup = ::GetSubMenu(menus, submenu)) {
        // The main window is made the menu's owner so that the framework's command routing and
        // update handlers apply to its items; without a main window the view takes that part.
        CWnd* pMain = AfxGetMainWnd();
        ::TrackPopupMenu(
            popup, TPM_RIGHTBUTTON, point.x, point.y, 0, pMain ? pMain->m_hWnd : m_hWnd, nullptr);
    }
    ::DestroyMenu(menus);
}

void WWatchView::OnContextMenu(CWnd* pWnd, CPoint point)
{
    // Remembered for OnWhatsThis, which runs later from the menu command and no longer knows what
    // was clicked.
    m_hContextWnd = pWnd ? pWnd->m_hWnd : m_hWnd;
    CRect list;
    if (m_wndList.m_hWnd)
        m_wndList.GetWindowRect(&list);
    if (m_wndList.m_hWnd && list.PtInRect(point)) {
        // With nothing selected, the right click is replayed as a left click in the list's own
        // coordinates, so that the row under the pointer is selected. The button-up also runs the
        // list's handler, which updates the Delete button. An existing selection is left alone.
        if (m_wndList.GetSelCount() == 0) {
            CPoint client = point;
            m_wndList.ScreenToClient(&client);
            m_wndList.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
            m_wndList.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
        }
        TrackContextMenu(IDM_WATCH_LIST_CONTEXT, point);
    } else {
        TrackContextMenu(IDM_WATCH_CONTEXT, point);
    }
}

void WWatchView::OnWhatsThis()
{
    // WinHelp receives a pointer into this table, so the table has to stay alive across that call.
    ControlHelpTable table;
    if (!LoadControlHelpTable(AfxGetResourceHandle(), IDD_WATCH_WINDOW, table))
        return;
    CWinApp* pApp = AfxGetApp();
    ::WinHelp(m_hContextWnd ? m_hContextWnd : m_hWnd, pApp ? pApp->m_pszHelpFilePath : nullptr, HELP_WM_HELP,
        ULONG_PTR(table.pairs.data()));
}

void WWatchView::OnHidePane()
{
    // A parent frame that does not implement WPaneFrame yields null here, and the command then
    // does nothing.
    if (auto* pFrame = dynamic_cast<WPaneFrame*>(GetParentFrame()))
        pFrame->ShowWatchPane(FALSE);
}
