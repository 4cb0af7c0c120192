/*
 * Builds a script window from two nested splitters and shows or hides the lower panes by setting
 * row and column sizes; a hidden pane is one of size zero. ShowPane works out the new sizes from
 * ReadSizes and hands them to ApplySizes. Panes that are resized send a message back to
 * OnPaneSized, which copies the current sizes into the values shared by all frames. A new frame
 * starts from those values in OnCreateClient, and its resize handling stays off until OnCreate has
 * finished.
 */
#include "editor/WSplitterFrame.h"

#include "editor/EditorIds.h"
#include "editor/EditorSettings.h"
#include "editor/WOutputView.h"
#include "editor/WWatchView.h"

IMPLEMENT_DYNCREATE(WSplitterFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(WSplitterFrame, CMDIChildWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_EDITOR_PANESIZED, OnPaneSized)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_COMMAND(ID_VIEW_WATCH, OnViewWatch)
    ON_UPDATE_COMMAND_UI(ID_VIEW_WATCH, OnUpdateViewWatch)
    ON_COMMAND(ID_VIEW_OUTPUT, OnViewOutput)
    ON_UPDATE_COMMAND_UI(ID_VIEW_OUTPUT, OnUpdateViewOutput)
END_MESSAGE_MAP()

namespace {

// The class library's help contexts of the status texts are its command-help base plus the id.
constexpr LPARAM HelpContextBase = 0x10000;

} // namespace

// The local static is built on first use and is the same object for every frame, so the last pane
// resized in any frame decides how the next one opens.
WSplitterFrame::PaneValues& WSplitterFrame::Panes()
{
    static PaneValues values;
    return values;
}

void WSplitterFrame::ReadPaneSettings()
{
    Panes().watchWidth = EditorSettings::ReadWatchWidth();
    Panes().watchHeight = EditorSettings::ReadWatchHeight();
    Panes().maximized = EditorSettings::ReadMaximized();
}

void WSplitterFrame::WritePaneSettings()
{
    EditorSettings::WriteWatchWidth(Panes().watchWidth);
    EditorSettings::WriteWatchHeight(Panes().watchHeight);
    EditorSettings::WriteMaximized(Panes().maximized);
}

BOOL WSplitterFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    CRect client;
    GetClientRect(&client);
    const PaneValues& panes = Panes();
    int topHeight = 0, watchWidth = panes.watchWidth;
    // If either size is negative, both fall back: a client 600 wide and 400 high gives a watch
    // width of 200 and a top row of 300. Otherwise the stored bottom height is taken off, so 100
    // also gives 300.
    if (panes.watchHeight < 0 || panes.watchWidth < 0) {
        topHeight = client.Height() * 3 / 4;
        watchWidth = client.Width() / 3;
    } else {
        topHeight = client.Height() - panes.watchHeight;
    }
    // A pane that starts hidden has no earlier size to return to, so a default is put aside here
    // for when it is first shown. The top height is treated the same way.
    if (watchWidth == 0)
        m_nSavedWatchWidth = client.Width() / 3;
    if (topHeight == client.Height())
        m_nSavedTopHeight = client.Height() * 3 / 4;

    if (!m_wndOuter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    if (!m_wndOuter.CreateView(0, 0, pContext->m_pNewViewClass, CSize(client.Width(), topHeight), pContext))
        return FALSE;
    // The inner splitter is itself the lower pane of the outer one, so it needs the outer splitter
    // as parent and the id of row 1.
    if (!m_wndInner.CreateStatic(
            &m_wndOuter, 1, 2, WS_CHILD | WS_VISIBLE | WS_BORDER, m_wndOuter.IdFromRowCol(1, 0)))
        return FALSE;
    int bottomHeight = client.Height() - topHeight;
    return m_wndInner.CreateView(0, 0, RUNTIME_CLASS(WWatchView), CSize(watchWidth, bottomHeight), pContext)
        && m_wndInner.CreateView(
            0, 1, RUNTIME_CLASS(WOutputView), CSize(client.Width() - watchWidth, bottomHeight), pContext);
}

int WSplitterFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The base class has called OnCreateClient by now, so both splitters exist. Until this flag is
    // set, OnSize does not touch them and OnPaneSized ignores reports.
    m_bCreated = TRUE;
    CRect client;
    GetClientRect(&client);
    m_nLastHeight = client.Height();
    return 0;
}

WSplitterFrame::Sizes WSplitterFrame::ReadSizes() const
{
    Sizes s {};
    int minimum = 0;
    m_wndOuter.GetRowInfo(0, s.top, minimum);
    m_wndOuter.GetRowInfo(1, s.bottom, minimum);
    m_wndInner.GetColumnInfo(0, s.left, minimum);
    m_wndInner.GetColumnInfo(1, s.right, minimum);
    GetClientRect(&s.client);
    return s;
}

void WSplitterFrame::ApplySizes(int topHeight, int watchWidth)
{
    int current = 0, minimum = 0;
    // The current size is read only to get the minimum, which has to be passed back with the new
    // size to stay unchanged.
    m_wndInner.GetColumnInfo(0, current, minimum);
    m_wndInner.SetColumnInfo(0, watchWidth, minimum);
    m_wndInner.RecalcLayout();
    m_wndOuter.GetRowInfo(0, current, minimum);
    m_wndOuter.SetRowInfo(0, topHeight, minimum);
    m_wndOuter.RecalcLayout();
}

int WSplitterFrame::TopHeightToShow(const CRect& client) const
{
    // A saved height equal to the whole client would leave the bottom row no room, so three
    // quarters is used instead: 300 of 400.
    return m_nSavedTopHeight == client.Height() ? client.Height() * 3 / 4 : m_nSavedTopHeight;
}

int WSplitterFrame::WatchWidthToShow(const CRect& client) const
{
    // Widths from 1 up to 99 beyond the client are accepted. In a client 600 wide, 699 is kept,
    // while 0 or 700 gives 200.
    bool usable = m_nSavedWatchWidth > 0 && m_nSavedWatchWidth < client.Width() + 100;
    return usable ? m_nSavedWatchWidth : client.Width() / 3;
}

BOOL WSplitterFrame::IsWatchPaneVisible() const
{
    Sizes s = ReadSizes();
    // Both tests are needed, because hiding the whole row leaves the column widths as they were.
    return s.bottom != 0 && s.left != 0;
}

BOOL WSplitterFrame::IsOutputPaneVisible() const
{
    Sizes s = ReadSizes();
    return s.bottom != 0 && s.right != 0;
}

void WSplitterFrame::ShowPane(BOOL bShow, BOOL bWatch)
{
    // The two bottom panes share the row: the watch pane on the left, the output pane on the right.
    Sizes s = ReadSizes();
    int mine = bWatch ? s.left : s.right;
    int other = bWatch ? s.right : s.left;
    int topHeight = s.top, watchWidth = s.left;
    if (bShow && s.bottom == 0) {
        // The bottom row comes back with this pane alone in it.
        topHeight = TopHeightToShow(s.client);
        // Both columns can still have widths while the row is hidden. The split is saved before
        // this pane takes the full width, so that the other pane can get it back later.
        if (s.left != 0 && s.right != 0)
            m_nSavedWatchWidth = s.left;
        watchWidth = bWatch ? s.client.Width() : 0;
    } else if (bShow && mine == 0) {
        watchWidth = WatchWidthToShow(s.client);
    } else if (!bShow && other == 0) {
        // The last pane of the row goes, and the row with it.
        if (s.top != 0 && s.bottom != 0)
            m_nSavedTopHeight = s.top;
        // Giving the top row the full height squeezes the bottom row out; the column widths are
        // left alone.
        topHeight = s.client.Height();
    } else if (!bShow) {
        // With both panes open, the split is saved before the remaining one fills the row. Showing
        // the hidden pane again restores it through WatchWidthToShow.
        if (s.left != 0 && s.right != 0)
            m_nSavedWatchWidth = s.left;
        watchWidth = bWatch ? 0 : s.client.Width();
    }
    ApplySizes(topHeight, watchWidth);
}

void WSplitterFrame::ShowWatchPane(BOOL bShow)
{
    ShowPane(bShow, TRUE);
}

void WSplitterFrame::ShowOutputPane(BOOL bShow)
{
    ShowPane(bShow, FALSE);
}

void WSplitterFrame::OnSize(UINT nType, int cx, int cy)
{
    if (nType == SIZE_MINIMIZED || nType == SIZE_MAXHIDE) {
        CMDIChildWnd::OnSize(nType, cx, cy);
        return;
    }
    if (m_bCreated) {
        // The editor row takes all of the change; the bottom row keeps its height.
        Sizes s = ReadSizes();
        // With a last height of 400, a new one of 500 and a top row of 300, the top becomes 400
        // and the bottom keeps 100. Shrinking by more than the top row stops at 0.
        int topHeight = std::max(cy - m_nLastHeight + s.top, 0);
        // With the output pane hidden, the watch pane has to follow the full width; otherwise it
        // keeps its own and the output pane takes the change.
        int watchWidth = s.right == 0 ? cx : s.left;
        ApplySizes(topHeight, watchWidth);
        CMDIFrameWnd* pMain = GetMDIFrame();
        if (!m_bFirstShow && pMain && pMain->MDIGetActive() == this)
            Panes().maximized = nType == SIZE_MAXIMIZED;
    }
    CMDIChildWnd::OnSize(nType, cx, cy);
    CRect client;
    GetClientRect(&client);
    // Recorded after the base class has handled the resize, as the starting point for the next
    // height difference.
    m_nLastHeight = client.Height();
}

void WSplitterFrame::ActivateFrame(int nCmdShow)
{
    CMDIChildWnd::ActivateFrame(Panes().maximized ? SW_SHOWMAXIMIZED : nCmdShow);
    // Cleared only after the base call, so sizes arriving during creation and first activation
    // cannot overwrite the shared maximized value.
    m_bFirstShow = FALSE;
}

LRESULT WSplitterFrame::OnPaneSized(WPARAM, LPARAM)
{
    if (!m_bCreated || !m_wndOuter.m_hWnd || !m_wndInner.m_hWnd)
        return 0;
    Sizes s = ReadSizes();
    Panes().watchWidth = s.left;
    // The height is the client minus the top row, not the bottom row's own size, so that the
    // subtraction in OnCreateClient gives back the same top: 400 - 300 = 100, then 400 - 100 =
    // 300. Zero records a hidden row.
    Panes().watchHeight = (s.bottom != 0 && (s.left != 0 || s.right != 0)) ? s.client.Height() - s.top : 0;
    return 0;
}

LRESULT WSplitterFrame::OnCommandHelp(WPARAM wParam, LPARAM lParam)
{
    // Help without a context, or on one of the three run status texts, is sent to the script view
    // in the active frame's top row, provided that view has the focus. All other help goes to the
    // base class.
    bool runStatus = lParam == 0 || lParam == HelpContextBase + IDS_RUN_FINISHED
        || lParam == HelpContextBase + IDS_RUN_AT_BREAKPOINT
        || lParam == HelpContextBase + IDS_RUN_INTERRUPTED;
    if (runStatus) {
        CMDIFrameWnd* pMain = GetMDIFrame();
        auto* pActive = dynamic_cast<WSplitterFrame*>(pMain ? pMain->MDIGetActive() : nullptr);
        CWnd* pView = pActive && pActive->m_wndOuter.m_hWnd ? pActive->m_wndOuter.GetPane(0, 0) : nullptr;
        if (pView && ::GetFocus() == pView->m_hWnd)
            return pView->SendMessage(WM_COMMANDHELP, wParam, lParam);
    }
    return CMDIChildWnd::OnCommandHelp(wParam, lParam);
}

void WSplitterFrame::OnViewWatch()
{
    ShowWatchPane(!IsWatchPaneVisible());
}

void WSplitterFrame::OnUpdateViewWatch(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(IsWatchPaneVisible());
}

void WSplitterFrame::OnViewOutput()
{
    ShowOutputPane(!IsOutputPaneVisible());
}

void WSplitterFrame::OnUpdateViewOutput(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(IsOutputPaneVisible());
}
