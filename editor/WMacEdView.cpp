// The script view: creation, font and colours, the editor's private messages, focus and caret
// creation, sizing and the status panes.
#include "editor/WMacEdView.h"

#include "editor/EditorFont.h"
#include "editor/EditorIds.h"
#include "editor/EditorSettings.h"
#include "editor/WOutputView.h"
#include "platform/win32.h"

IMPLEMENT_DYNCREATE(WMacEdView, CView)

namespace {

// Registered once, when the program starts.
const UINT g_findReplaceMessage = WMacEdView::FindReplaceMessage();

} // namespace

// The scroll messages are mapped raw, so their handlers get the unsplit wParam and lParam.
// ON_REGISTERED_MESSAGE stores the address of its variable, not its value, which is why the
// message number lives in a static variable.
BEGIN_MESSAGE_MAP(WMacEdView, CView)
    ON_MESSAGE(WM_EDITOR_FONTCHANGED, OnFontChanged)
    ON_MESSAGE(WM_EDITOR_COLORSCHANGED, OnColorsChanged)
    ON_MESSAGE(WM_EDITOR_OPTIONSCHANGED, OnOptionsChanged)
    ON_MESSAGE(WM_EDITOR_CLOSEUNTITLED, OnCloseUntitled)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_SETCURSOR()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_MESSAGE(WM_HSCROLL, OnHScrollMessage)
    ON_MESSAGE(WM_VSCROLL, OnVScrollMessage)
    ON_WM_DESTROY()
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_POSITION, OnUpdatePosition)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_OVR, OnUpdateOverwrite)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_COMMAND(ID_SCRIPT_UNDO, OnUndo)
    ON_COMMAND(ID_SCRIPT_REDO, OnRedo)
    ON_UPDATE_COMMAND_UI(ID_SCRIPT_UNDO, OnUpdateUndo)
    ON_UPDATE_COMMAND_UI(ID_SCRIPT_REDO, OnUpdateRedo)
    ON_COMMAND(ID_SCRIPT_DELETE, OnDelete)
    ON_COMMAND(ID_SCRIPT_SELECT_ALL, OnSelectAll)
    ON_COMMAND(ID_SCRIPT_INSERT_MODE, OnInsertMode)
    ON_COMMAND(ID_SCRIPT_COMMENT, OnComment)
    ON_COMMAND(ID_SCRIPT_UNCOMMENT, OnUncomment)
    ON_COMMAND(ID_SCRIPT_TOGGLE_BREAKPOINT, OnToggleBreakpoint)
    ON_COMMAND(ID_SCRIPT_NEXT_MESSAGE, OnNextMessage)
    ON_COMMAND(ID_SCRIPT_PREV_MESSAGE, OnPrevMessage)
    ON_UPDATE_COMMAND_UI(ID_SCRIPT_NEXT_MESSAGE, OnUpdateMessages)
    ON_UPDATE_COMMAND_UI(ID_SCRIPT_PREV_MESSAGE, OnUpdateMessages)
    ON_COMMAND(ID_SCRIPT_COPY, OnEditCopy)
    ON_COMMAND(ID_SCRIPT_CUT, OnEditCut)
    ON_COMMAND(ID_SCRIPT_PASTE, OnEditPaste)
    ON_UPDATE_COMMAND_UI(ID_SCRIPT_COPY, OnUpdateNeedSelection)
    ON_UPDATE_COMMAND_UI(ID_SCRIPT_CUT, OnUpdateNeedSelection)
    ON_UPDATE_COMMAND_UI(ID_SCRIPT_PASTE, OnUpdatePaste)
    ON_COMMAND(ID_SCRIPT_FIND, OnEditFind)
    ON_COMMAND(ID_SCRIPT_REPLACE, OnEditReplace)
    ON_REGISTERED_MESSAGE(g_findReplaceMessage, OnFindReplace)
    ON_COMMAND(ID_SCRIPT_GO_TO_LINE, OnGoToLine)
    ON_WM_CONTEXTMENU()
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_COMMAND(ID_SCRIPT_HELP, OnHelpTopic)
    ON_COMMAND(ID_SCRIPT_DIALOG_EDITOR, OnEditDialog)
    ON_COMMAND(ID_SCRIPT_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_SCRIPT_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

WMacEdView::WMacEdView()
{
    // Each row pairs an image with its mask. The row order fixes the first index into m_glyphs: 0
    // breakpoint, 1 current line, 2 error line.
    static const UINT ids[3][2] = { { IDB_BREAKPOINT, IDB_BREAKPOINT_MASK },
        { IDB_CURRENT_LINE, IDB_CURRENT_LINE_MASK }, { IDB_ERROR_LINE, IDB_ERROR_LINE_MASK } };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            m_glyphs[i][j] = LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(ids[i][j]));
}

WMacEdView::~WMacEdView()
{
    // The view owns these bitmaps. A handle is null when its resource could not be loaded.
    for (auto& glyph : m_glyphs)
        for (HBITMAP bitmap : glyph)
            if (bitmap)
                DeleteObject(bitmap);
}

BOOL WMacEdView::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // A view whose window could not be made has deleted itself.
    if (!CView::CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle | WS_HSCROLL | WS_VSCROLL, x, y,
            nWidth, nHeight, hWndParent, nIDorHMenu, lpParam))
        return FALSE;
    // Font and colours wait until the window exists, because measuring needs its device context
    // and ApplyFont repaints it.
    ApplyFont();
    ApplyColors();
    return TRUE;
}

void WMacEdView::OnInitialUpdate()
{
    UpdateScrollRange();
    ::SetScrollRange(m_hWnd, SB_HORZ, 0, MaxLeftColumn(), TRUE);
    ::ShowScrollBar(m_hWnd, SB_BOTH, TRUE);
    // From here on OnSize keeps the horizontal range up to date. The base call comes last because
    // it triggers the first update, which then finds the scroll bars set up.
    m_bInitialised = TRUE;
    CView::OnInitialUpdate();
}

void WMacEdView::ApplyFont()
{
    // The old font has to go before Attach, since a CFont holds one handle at a time.
    m_font.DeleteObject();
    HFONT font = CreateEditorFont();
    m_font.Attach(font);
    MeasureFont();
    // A caret's height is fixed when it is created, so a new font needs a new caret, made after
    // MeasureFont has set m_cyChar. Without the focus none is made; OnSetFocus will create it at
    // the new height.
    if (GetFocus() == this) {
        BOOL bShown = m_bCaretShown;
        ::DestroyCaret();
        ::CreateCaret(m_hWnd, nullptr, 1, m_cyChar);
        // A new caret starts hidden, so the flag is cleared to match, and UpdateCaret runs only if
        // the old one was showing.
        m_bCaretShown = FALSE;
        if (bShown)
            UpdateCaret();
    }
    Invalidate();
}

void WMacEdView::MeasureFont()
{
    CClientDC dc(this);
    CFont* pOld = m_font.m_hObject ? dc.SelectObject(&m_font) : nullptr;
    TEXTMETRIC metrics {};
    // If measuring fails, the earlier sizes stay. A zero must not get through, because GetPageSize
    // divides by both.
    if (::GetTextMetrics(dc, &metrics) && metrics.tmAveCharWidth > 0 && metrics.tmHeight > 0) {
        m_cxChar = metrics.tmAveCharWidth;
        m_cyChar = metrics.tmHeight;
    }
    // The font must be out of the device context before a later ApplyFont can delete it.
    if (pOld)
        dc.SelectObject(pOld);
}

// Only stores the colours; a caller with a visible window has to repaint, as OnColorsChanged does.
void WMacEdView::ApplyColors()
{
    m_crText = EditorSettings::ReadForegroundColor();
    m_crBackground = EditorSettings::ReadBackgroundColor();
}

LRESULT WMacEdView::OnFontChanged(WPARAM, LPARAM)
{
    ApplyFont();
    return 1;
}

LRESULT WMacEdView::OnColorsChanged(WPARAM, LPARAM)
{
    ApplyColors();
    Invalidate();
    return 1;
}

LRESULT WMacEdView::OnOptionsChanged(WPARAM, LPARAM)
{
    WMacEdDoc* pDoc = GetDocument();
    int newWidth = EditorSettings::ReadTabWidth();
    // The caret stays on the same character.
    int index = -1;
    // The index must be taken with the old tab width, before SetTabWidth. For a tab followed by
    // "x" and a caret at column 8, width 8 gives index 1, and with width 4 that index becomes
    // column 4.
    if (WMacEdLine* line = pDoc->GetLine(m_nCaretLine))
        index = line->ColumnToIndex(m_nCaretColumn, pDoc->GetTabWidth());
    pDoc->SetTabWidth(newWidth);
    if (WMacEdLine* line = pDoc->GetLine(m_nCaretLine))
        m_nCaretColumn = line->IndexToColumn(index, newWidth);
    Invalidate();
    UpdateCaret();
    return 1;
}

LRESULT WMacEdView::OnCloseUntitled(WPARAM, LPARAM)
{
    GetDocument()->CloseIfUntitled();
    return 1;
}

CSize WMacEdView::GetPageSize() const
{
    CRect client;
    GetClientRect(&client);
    // Counts whole characters right of the margin, and one row fewer than fit. A client height of
    // 330 with 16-pixel rows gives 20 - 1 = 19. A very small window can give negative values.
    return CSize((client.Width() - MarginWidth) / m_cxChar, client.Height() / m_cyChar - 1);
}

int WMacEdView::MaxLeftColumn() const
{
    // The furthest scroll position at which the last of MaxColumns columns is still in view; 0
    // when the window is wider than that.
    int max = MaxColumns - GetPageSize().cx;
    return max < 0 ? 0 : max;
}

void WMacEdView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // Sizes that arrive before OnInitialUpdate leave the range alone, since that method sets it.
    if (m_bInitialised)
        ::SetScrollRange(m_hWnd, SB_HORZ, 0, MaxLeftColumn(), TRUE);
    // The frame is reached through the document's edit view, which need not be this view. Without
    // a document or such a view no message is sent.
    if (WMacEdView* pEditView = GetDocument() ? GetDocument()->GetEditView() : nullptr)
        if (CFrameWnd* pFrame = pEditView->GetParentFrame())
            pFrame->SendMessage(WM_EDITOR_PANESIZED);
}

BOOL WMacEdView::OnEraseBkgnd(CDC* pDC)
{
    CRect clip;
    pDC->GetClipBox(&clip);
    CBrush brush(m_crBackground);
    pDC->FillRect(&clip, &brush);
    // TRUE tells Windows that the background is done, so it does not fill it again with the window
    // class's brush.
    return TRUE;
}

BOOL WMacEdView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Only the text area gets the I-beam; borders and scroll bars keep the base class's cursors.
    if (nHitTest == HTCLIENT) {
        ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
        return TRUE;
    }
    return CView::OnSetCursor(pWnd, nHitTest, message);
}

void WMacEdView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    ::CreateCaret(m_hWnd, nullptr, 1, m_cyChar);
    // The system caret is shared between windows, so it exists here only while the view has the
    // focus. It starts hidden, and the flag must say so before UpdateCaret runs.
    m_bCaretShown = FALSE;
    UpdateCaret();
}

void WMacEdView::OnKillFocus(CWnd* pNewWnd)
{
    CView::OnKillFocus(pNewWnd);
    ::HideCaret(m_hWnd);
    ::DestroyCaret();
    m_bCaretShown = FALSE;
}

void WMacEdView::OnDestroy()
{
    CView::OnDestroy();
    // Destroying this view's window also asks the document to stop its run, even if other windows
    // on the document stay open.
    if (WMacEdDoc* pDoc = GetDocument())
        pDoc->StopRun();
}

void WMacEdView::OnUpdatePosition(CCmdUI* pCmdUI)
{
    CString format;
    format.LoadString(ID_INDICATOR_POSITION);
    CString text;
    text.Format(format, m_nCaretLine + 1, m_nCaretColumn + 1);
    pCmdUI->SetText(text);
    pCmdUI->Enable(TRUE);
}

void WMacEdView::OnUpdateOverwrite(CCmdUI* pCmdUI)
{
    // The overwrite indicator is lit by enabling its pane, so it is dimmed in insert mode.
    pCmdUI->Enable(!m_bInsertMode);
}

CString WMacEdView::GetScriptText() const
{
    return GetDocument()->GetText();
}

int WMacEdView::GetBreakpointCount() const
{
    return GetDocument()->GetBreakpointCount();
}

CString WMacEdView::GetWordAtCaret() const
{
    return GetDocument()->GetWordAt(m_nCaretColumn, m_nCaretLine);
}

CString WMacEdView::GetFunctionAtCaret() const
{
    return GetDocument()->GetFunctionName(m_nCaretLine);
}

int WMacEdView::LineLength(int line) const
{
    WMacEdLine* text = GetDocument()->GetLine(line);
    // A line that does not exist counts as empty, so callers need no check of their own.
    return text ? text->DisplayLength(TabWidth()) : 0;
}

// Stores the position as given, without clamping it or moving the visible caret. Callers pass a
// valid position and call UpdateCaret when the screen has to follow.
void WMacEdView::SetCaret(int column, int line)
{
    m_nCaretColumn = column;
    m_nCaretLine = line;
}

void WMacEdView::OnNextMessage()
{
    // The output view picks the message, and its answer goes straight to SetErrorLine. Without an
    // output view the error line stays as it is.
    if (WOutputView* pOutput = GetDocument()->GetOutputView())
        SetErrorLine(pOutput->NextMessage());
}

void WMacEdView::OnPrevMessage()
{
    if (WOutputView* pOutput = GetDocument()->GetOutputView())
        SetErrorLine(pOutput->PrevMessage());
}

void WMacEdView::OnUpdateMessages(CCmdUI* pCmdUI)
{
    WOutputView* pOutput = GetDocument()->GetOutputView();
    // Next and previous share this test: there must be an output view and it must hold text.
    pCmdUI->Enable(pOutput && pOutput->HasText());
}
