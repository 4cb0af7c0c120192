/*
 * Builds and tears down the editor's frame window and carries out the commands that concern the
 * editor as a whole. Creation starts the support library, then makes the status bar and toolbars;
 * destruction undoes this in reverse. The font, colors and options commands follow one path: read
 * the stored settings into a dialog, write them back on OK, then send a message without values to
 * the windows below, so the settings must be stored before it goes out. Placement is written on
 * closing and read again by RestorePlacement.
 */
#include "editor/WMainFrame.h"

#include "editor/EditorIds.h"
#include "editor/EditorSettings.h"
#include "editor/WColorsDialog.h"
#include "editor/WOptionsDialog.h"
#include "editor/WSplitterFrame.h"
#include "uiframework/BarsCfgFile.h"
#include "uiframework/ToolBarButton.h"
#include "uiframework/ToolBarFramework.h"
#include "uiframework/ToolBarItem.h"
#include "uiframework/WToolBarsDialog.h"
#include "utilities/libstart.h"

IMPLEMENT_DYNAMIC(WMainFrame, WTovikMDIFrameWnd)

BEGIN_MESSAGE_MAP(WMainFrame, WTovikMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_ALWAYS_ON_TOP, OnAlwaysOnTop)
    ON_UPDATE_COMMAND_UI(ID_ALWAYS_ON_TOP, OnUpdateAlwaysOnTop)
    ON_COMMAND(ID_EDITOR_FONT, OnEditorFont)
    ON_COMMAND(ID_EDITOR_COLORS, OnEditorColors)
    ON_COMMAND(ID_EDITOR_OPTIONS, OnEditorOptions)
    ON_COMMAND(ID_HELP_TOPICS, OnHelpTopics)
    ON_COMMAND(ID_TOOLBARS, OnToolbars)
    ON_COMMAND(ID_HELP_INDEX, OnHelpIndex)
    ON_COMMAND(ID_HELP_USING, OnHelpUsing)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelpIndex)
    ON_COMMAND(ID_WINDOW_CASCADE_SCRIPTS, OnWindowCascade)
    ON_COMMAND(ID_WINDOW_TILE_SCRIPTS, OnWindowTile)
    ON_COMMAND(ID_WINDOW_ARRANGE_SCRIPTS, OnWindowArrange)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE_SCRIPTS, OnUpdateWindowCommand)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_SCRIPTS, OnUpdateWindowCommand)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE_SCRIPTS, OnUpdateWindowCommand)
END_MESSAGE_MAP()

namespace {

constexpr int PositionPaneCharacters = 15;
// Zero-based position in the IDR_CONTEXT_MENUS resource, so reordering that menu means changing
// this too.
constexpr int MainContextSubmenu = 6;

// The order fixes the pane numbers: the separator is pane 0 and the position pane is 1, the number
// CreateStatusBar uses to set its width.
const UINT StatusIndicators[] = { ID_SEPARATOR, ID_INDICATOR_POSITION, ID_INDICATOR_OVR, ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM, ID_INDICATOR_SCRL };

// The button table handed to the toolbar framework: rows below 1000 are rows of the editor's own
// strips, 1000 and above rows of the framework's.
const ToolBarButtonDesc Buttons[] = {
    { 0, 0, CreateToolBarItem, 0, 0 },
    { ID_FILE_NEW_SCRIPT, 0, CreateToolBarButton, 1005, 0 },
    { ID_FILE_OPEN_SCRIPT, 0, CreateToolBarButton, 1005, 1 },
    { ID_SCRIPT_SAVE, 0, CreateToolBarButton, 1005, 2 },
    { ID_SCRIPT_SAVE_AS, 0, CreateToolBarButton, 1005, 2 },
    { 0, 0, CreateToolBarItem, 0, 0 },
    { ID_SCRIPT_CUT, 0, CreateToolBarButton, 1006, 1 },
    { ID_SCRIPT_COPY, 0, CreateToolBarButton, 1006, 2 },
    { ID_SCRIPT_PASTE, 0, CreateToolBarButton, 1006, 3 },
    { ID_SCRIPT_PRINT, 0, CreateToolBarButton, 1005, 6 },
    { ID_CONTEXT_HELP, 0, CreateToolBarButton, 1021, 6 },
    { ID_SCRIPT_UNDO, 0, CreateToolBarButton, 1005, 8 },
    { ID_SCRIPT_REDO, 0, CreateToolBarButton, 1005, 9 },
    { ID_SCRIPT_FIND, 0, CreateToolBarButton, 1006, 8 },
    { ID_SCRIPT_REPLACE, 0, CreateToolBarButton, 1006, 9 },
    { ID_RUN_GO, 0, CreateToolBarButton, 0, 0 },
    { ID_RUN_RESTART, 0, CreateToolBarButton, 0, 1 },
    { ID_RUN_STOP, 0, CreateToolBarButton, 0, 2 },
    { ID_RUN_COMPILE, 0, CreateToolBarButton, 0, 3 },
    { ID_RUN_STEP_INTO, 0, CreateToolBarButton, 0, 4 },
    { ID_RUN_STEP_OVER, 0, CreateToolBarButton, 0, 5 },
    { ID_RUN_STEP_OUT, 0, CreateToolBarButton, 0, 6 },
    { ID_RUN_TO_CURSOR, 0, CreateToolBarButton, 0, 7 },
    { ID_VIEW_WATCH, 0, CreateToolBarButton, 0, 8 },
    { ID_VIEW_OUTPUT, 0, CreateToolBarButton, 0, 9 },
    { ID_SCRIPT_TOGGLE_BREAKPOINT, 0, CreateToolBarButton, 0, 10 },
};

// The debug bar (2) and the standard bar (1); 0 is a separator.
const UINT DebugBar[] = { ID_RUN_GO, ID_RUN_COMPILE, ID_RUN_RESTART, ID_RUN_STOP, 0, ID_RUN_STEP_INTO,
    ID_RUN_STEP_OVER, ID_RUN_STEP_OUT, ID_RUN_TO_CURSOR, 0, ID_SCRIPT_TOGGLE_BREAKPOINT, 0, ID_VIEW_WATCH,
    ID_VIEW_OUTPUT };
const UINT StandardBar[] = { ID_FILE_NEW_SCRIPT, ID_FILE_OPEN_SCRIPT, ID_SCRIPT_SAVE, ID_SCRIPT_PRINT, 0,
    ID_SCRIPT_CUT, ID_SCRIPT_COPY, ID_SCRIPT_PASTE, 0, ID_SCRIPT_UNDO, ID_SCRIPT_REDO, 0, ID_SCRIPT_FIND,
    ID_SCRIPT_REPLACE, 0, ID_CONTEXT_HELP };

constexpr int WholeRow = 0x7FFFFFFF;

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

// Both settings are read before the window exists; afterwards OnEditorOptions and OnAlwaysOnTop
// keep these copies in step with the stored values.
WMainFrame::WMainFrame()
    : m_bAutoSave(EditorSettings::ReadAutoSave())
    , m_bAlwaysOnTop(EditorSettings::ReadAlwaysOnTop())
{
}

int WMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 makes the window's creation fail, so no frame comes up without the library;
    // LibStartup is tried only after the base class has succeeded.
    if (WTovikMDIFrameWnd::OnCreate(lpCreateStruct) == -1 || !LibStartup())
        return -1;
    CreateStatusBar();
    CreateToolBars();
    SendMessageToDescendants(WM_EDITOR_FONTCHANGED, 0, 0, TRUE);
    return 0;
}

BOOL WMainFrame::CreateStatusBar()
{
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR))
        return FALSE;
    m_wndStatusBar.SetIndicators(StatusIndicators, int(std::size(StatusIndicators)));
    HDC dc = ::GetDC(m_wndStatusBar.m_hWnd);
    HGDIOBJ old = nullptr;
    // The bar's own font is selected for measuring, since a fresh device context holds the system
    // font; the old one goes back before the context is released.
    if (HFONT font = HFONT(m_wndStatusBar.SendMessage(WM_GETFONT)))
        old = ::SelectObject(dc, font);
    TEXTMETRIC metrics {};
    ::GetTextMetrics(dc, &metrics);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(m_wndStatusBar.m_hWnd, dc);
    UINT id = 0, style = 0;
    int width = 0;
    // Id and style are read first so that SetPaneInfo changes just the width: at an average of 6
    // pixels per character, the pane gets 15 * 6 = 90.
    m_wndStatusBar.GetPaneInfo(1, id, style, width);
    m_wndStatusBar.SetPaneInfo(1, id, style, PositionPaneCharacters * metrics.tmAveCharWidth);
    return TRUE;
}

void WMainFrame::CreateToolBars()
{
    EnableDocking(CBRS_ALIGN_ANY);
    // The editor offers no toolbar customization.
    g_toolBarCustomization = 0;
    // The framework is given the button table before the default bars that use its command ids;
    // the stored layout is loaded last, once both bars have been added.
    InitToolBarFramework(Buttons, int(std::size(Buttons)), IDB_TOOLBAR_LARGER, IDB_TOOLBAR_SMALLER, 0, 0, "",
        nullptr, 0, 0, 1);
    AddDefaultToolBar(LoadText(IDS_TOOLBAR_DEBUG), IDW_DEBUG_TOOLBAR, DebugBar, int(std::size(DebugBar)),
        ToolBarVisible, nullptr, WholeRow);
    AddDefaultToolBar(LoadText(IDS_TOOLBAR_STANDARD), IDW_STANDARD_TOOLBAR, StandardBar,
        int(std::size(StandardBar)), ToolBarVisible, nullptr, WholeRow);
    LoadToolBars(this, nullptr);
}

void WMainFrame::RestorePlacement(int nCmdShow)
{
    WINDOWPLACEMENT placement {};
    // Windows rejects the structure unless its length is filled in.
    placement.length = sizeof placement;
    if (EditorSettings::ReadWindowPlacement(&placement)) {
        // A show command other than the normal one wins over the stored one: a frame stored
        // maximized comes up minimized when started minimized, but maximized when started
        // normally.
        if (nCmdShow != SW_SHOWNORMAL)
            placement.showCmd = UINT(nCmdShow);
        ::SetWindowPlacement(m_hWnd, &placement);
        // ShowWindow below must repeat the command just applied; with the normal one it would undo
        // a maximized placement.
        nCmdShow = int(placement.showCmd);
    }
    ShowWindow(nCmdShow);
    UpdateWindow();
}

void WMainFrame::OnClose()
{
    WINDOWPLACEMENT placement {};
    placement.length = sizeof placement;
    if (::GetWindowPlacement(m_hWnd, &placement)) {
        placement.flags = ::IsZoomed(m_hWnd) ? WPF_RESTORETOMAXIMIZED : 0;
        // A window that was never shown (a print or run from the command line) is stored as a
        // normal one, so that the next start shows it.
        if (placement.showCmd == SW_HIDE)
            placement.showCmd = SW_SHOWNORMAL;
        EditorSettings::WriteWindowPlacement(placement);
    }
    // Placement and toolbars are saved before the base class runs, as its close may destroy the
    // window they are read from.
    SaveToolBars(this);
    WSplitterFrame::WritePaneSettings();
    WTovikMDIFrameWnd::OnClose();
}

void WMainFrame::OnDestroy()
{
    WTovikMDIFrameWnd::OnDestroy();
    // The bars go before the framework and the framework before the library, the reverse of their
    // creation in OnCreate.
    DestroyFrameToolBars(this);
    TermToolBarFramework();
    LibShutdown();
}

void WMainFrame::OnContextMenu(CWnd*, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_CONTEXT_MENUS))
        return;
    // The popup belongs to the loaded menu, which the local object destroys on return;
    // TrackPopupMenu comes back only after the menu has closed, and the choice goes to the main
    // window as a command.
    if (CMenu* pPopup = menu.GetSubMenu(MainContextSubmenu))
        pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, AfxGetMainWnd());
}

void WMainFrame::ApplyAlwaysOnTop()
{
    ::SetWindowPos(
        m_hWnd, m_bAlwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void WMainFrame::OnAlwaysOnTop()
{
    m_bAlwaysOnTop = !m_bAlwaysOnTop;
    ApplyAlwaysOnTop();
    EditorSettings::WriteAlwaysOnTop(m_bAlwaysOnTop);
}

void WMainFrame::OnUpdateAlwaysOnTop(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bAlwaysOnTop);
}

void WMainFrame::OnEditorFont()
{
    CString face = EditorSettings::ReadFontName();
    LOGFONT font {};
    // A negative height asks for the character height rather than the cell height. The setting is
    // kept positive: 16 goes in as -16, and a chosen -16 is stored as 16.
    font.lfHeight = -EditorSettings::ReadFontSize();
    font.lfPitchAndFamily = FIXED_PITCH;
    // Cuts a name longer than LF_FACESIZE - 1 characters and still ends it with a null.
    lstrcpyn(font.lfFaceName, face, LF_FACESIZE);
    CFontDialog dialog(&font,
        CF_SCREENFONTS | CF_PRINTERFONTS | CF_FIXEDPITCHONLY | CF_FORCEFONTEXIST | CF_LIMITSIZE
            | CF_INITTOLOGFONTSTRUCT,
        nullptr, this);
    // These limits, in points, take effect only through CF_LIMITSIZE above.
    dialog.m_cf.nSizeMin = 2;
    dialog.m_cf.nSizeMax = 100;
    if (dialog.DoModal() != IDOK)
        return;
    LOGFONT chosen {};
    dialog.GetCurrentFont(&chosen);
    EditorSettings::WriteFontName(chosen.lfFaceName);
    EditorSettings::WriteFontSize(-chosen.lfHeight);
    SendMessageToDescendants(WM_EDITOR_FONTCHANGED, 0, 0, TRUE);
}

void WMainFrame::OnEditorColors()
{
    WColorsDialog dialog(this);
    dialog.m_crText = EditorSettings::ReadForegroundColor();
    dialog.m_crBackground = EditorSettings::ReadBackgroundColor();
    if (dialog.DoModal() != IDOK)
        return;
    EditorSettings::WriteForegroundColor(dialog.m_crText);
    EditorSettings::WriteBackgroundColor(dialog.m_crBackground);
    SendMessageToDescendants(WM_EDITOR_COLORSCHANGED, 0, 0, TRUE);
}

void WMainFrame::OnEditorOptions()
{
    WOptionsDialog dialog;
    dialog.m_bAutoSave = EditorSettings::ReadAutoSave();
    dialog.m_nTabWidth = EditorSettings::ReadTabWidth();
    if (dialog.DoModal() != IDOK)
        return;
    EditorSettings::WriteAutoSave(dialog.m_bAutoSave);
    EditorSettings::WriteTabWidth(dialog.m_nTabWidth);
    SendMessageToDescendants(WM_EDITOR_OPTIONSCHANGED, 0, 0, TRUE);
    // Without this, IsAutoSave would answer with the old value until the next start.
    m_bAutoSave = dialog.m_bAutoSave;
}

void WMainFrame::OnHelpTopics()
{
    CWinApp* pApp = AfxGetApp();
    if (!::WinHelp(m_hWnd, pApp ? pApp->m_pszHelpFilePath : nullptr, HELP_FINDER, 0))
        AfxMessageBox(IDP_HELP_MISSING, MB_OK | MB_ICONSTOP);
}

void WMainFrame::OnToolbars()
{
    RunToolbarsDialog();
}

void WMainFrame::OnHelpIndex()
{
    CWinApp* pApp = AfxGetApp();
    ::WinHelp(m_hWnd, pApp ? pApp->m_pszHelpFilePath : nullptr, HELP_INDEX, 0);
}

void WMainFrame::OnHelpUsing()
{
    CWinApp* pApp = AfxGetApp();
    ::WinHelp(m_hWnd, pApp ? pApp->m_pszHelpFilePath : nullptr, HELP_HELPONHELP, 0);
}

void WMainFrame::OnWindowCascade()
{
    ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0);
}

void WMainFrame::OnWindowTile()
{
    ::SendMessage(m_hWndMDIClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
}

void WMainFrame::OnWindowArrange()
{
    ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
}

void WMainFrame::OnUpdateWindowCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

// Finds the popup by its content rather than its position, so it still works when menus are added
// or moved; null when no popup holds a window command.
HMENU WMainFrame::GetWindowMenuPopup(HMENU hMenuBar)
{
    if (!hMenuBar)
        return nullptr;
    for (int i = ::GetMenuItemCount(hMenuBar) - 1; i >= 0; --i) {
        HMENU popup = ::GetSubMenu(hMenuBar, i);
        // A plain item of the bar has no popup and is passed over.
        for (int j = 0; popup && j < ::GetMenuItemCount(popup); ++j) {
            UINT id = ::GetMenuItemID(popup, j);
            // This needs the window command ids to be in sequence, with cascade lowest and arrange
            // highest. A nested submenu reports the id 0xFFFFFFFF, which falls outside.
            if (id >= ID_WINDOW_CASCADE_SCRIPTS && id <= ID_WINDOW_ARRANGE_SCRIPTS)
                return popup;
        }
    }
    return nullptr;
}
