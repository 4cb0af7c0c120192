/*
 * Turns a Windows edit control into a view: the window created is the control itself, and the edit
 * commands reach it through m_edit, a second object that borrows the view's handle. Changes come
 * back through OnChildNotify, which marks the document modified. A print job runs through
 * OnBeginPrinting and then OnPrint for each page; m_nPrintStart carries the character index from
 * one page to the next, so a page starts where the one printed before it stopped.
 */
#include "platform/framework/CEditView.h"

#include <algorithm>

#include "platform/framework/CDocument.h"
#include "platform/framework/CommandIds.h"
#include "platform/framework/WindowMessageMap.h"
#include "platform/win32.h"

IMPLEMENT_DYNCREATE(CEditView, CView)

BEGIN_MESSAGE_MAP(CEditView, CView)
    ON_WM_PAINT()
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateNeedSel)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateNeedSel)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateNeedSel)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateNeedClip)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateNeedText)
END_MESSAGE_MAP()

const DWORD CEditView::dwStyleDefault = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL
    | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_MULTILINE | ES_NOHIDESEL;

CEditView::~CEditView()
{
    // Members are destroyed after this body, so the borrowed handle is cleared first and m_edit's
    // destructor finds no window.
    m_edit.m_hWnd = nullptr;
}

CEdit& CEditView::GetEditCtrl() const
{
    // Set again on each call, because the view's handle changes when its window is made or goes
    // away.
    m_edit.m_hWnd = m_hWnd;
    return m_edit;
}

BOOL CEditView::PreCreateWindow(CREATESTRUCT& cs)
{
    // Replaces the class the caller asked for, while the styles below are added to the caller's.
    cs.lpszClass = "EDIT";
    cs.style |= LONG(dwStyleDefault);
    return CView::PreCreateWindow(cs);
}

void CEditView::OnPaint()
{
    // The control's own procedure does the painting, so a paint message does not end in OnDraw.
    Default();
}

void CEditView::OnDraw(CDC*) { }

UINT CEditView::GetBufferLength() const
{
    return UINT(::GetWindowTextLength(m_hWnd));
}

void CEditView::GetSelectedText(CString& strResult) const
{
    int start = 0, end = 0;
    GetEditCtrl().GetSel(start, end);
    CString text;
    GetWindowText(text);
    // The end index is exclusive: a selection from 3 to 7 takes Mid(3, 4), and a bare caret, where
    // both are equal, gives an empty string.
    strResult = text.Mid(start, end - start);
}

BOOL CEditView::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // A change of the text is a change of the document; the parent hears of it too.
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && m_pDocument)
        m_pDocument->SetModifiedFlag();
    return CView::OnChildNotify(message, wParam, lParam, pResult);
}

void CEditView::OnEditCut()
{
    GetEditCtrl().Cut();
}

void CEditView::OnEditCopy()
{
    GetEditCtrl().Copy();
}

void CEditView::OnEditPaste()
{
    GetEditCtrl().Paste();
}

void CEditView::OnEditClear()
{
    GetEditCtrl().Clear();
}

void CEditView::OnEditSelectAll()
{
    // To an edit control, 0 and -1 mean from the first character to the end.
    GetEditCtrl().SetSel(0, -1, TRUE);
}

void CEditView::OnUpdateNeedSel(CCmdUI* pCmdUI)
{
    int start = 0, end = 0;
    GetEditCtrl().GetSel(start, end);
    pCmdUI->Enable(start != end);
}

void CEditView::OnUpdateNeedClip(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(::IsClipboardFormatAvailable(CF_TEXT));
}

void CEditView::OnUpdateNeedText(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetBufferLength() != 0);
}

BOOL CEditView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

void CEditView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    m_nPrintStart = 0;
    CView::OnBeginPrinting(pDC, pInfo);
}

void CEditView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    UINT length = GetBufferLength();
    if (pInfo->m_nCurPage == 1)
        m_nPrintStart = 0;
    // An empty text is let through: 0 >= 0 would otherwise end the job here, without its one blank
    // page.
    if (m_nPrintStart >= length && length > 0) {
        pInfo->m_bContinuePrinting = FALSE;
        return;
    }
    // Works on a copy, because PrintInsideRect changes the bottom of the rectangle it is given.
    RECT rect = pInfo->m_rectDraw;
    m_nPrintStart = PrintInsideRect(pDC, rect, m_nPrintStart, length);
    if (m_nPrintStart >= length) {
        pInfo->SetMaxPage(pInfo->m_nCurPage);
        pInfo->m_bContinuePrinting = FALSE;
    }
}

UINT CEditView::PrintInsideRect(CDC* pDC, RECT& rectLayout, UINT nIndexStart, UINT nIndexStop)
{
    HDC dc = pDC->GetSafeHdc();
    TEXTMETRICA metrics {};
    ::GetTextMetrics(dc, &metrics);
    // Kept at 1 or more, so that y grows with each line.
    int height = std::max(1, int(metrics.tmHeight + metrics.tmExternalLeading));
    CEdit& edit = GetEditCtrl();
    int lines = edit.GetLineCount();
    int line = edit.LineFromChar(int(nIndexStart));
    int y = rectLayout.top;
    UINT next = nIndexStart;
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    std::string text(256, '\0');
    // With a height of 20 and a rectangle from 0 to 100, lines go at 0, 20, 40, 60 and 80; at 100
    // the next would end at 120, so the page is full.
    while (line < lines && next < nIndexStop) {
        // A page takes at least one line, so printing always moves on.
        if (y + height > rectLayout.bottom && y > rectLayout.top)
            break;
        int length = edit.LineLength(edit.LineIndex(line));
        // An edit control is told the buffer's size in the buffer's first word, so even an empty
        // line needs two bytes.
        text.resize(size_t(std::max(length, 2)));
        int got = edit.GetLine(line, text.data(), int(text.size()));
        ::TabbedTextOut(
            dc, rectLayout.left, y, text.data(), std::min(got, length), 0, nullptr, rectLayout.left);
        y += height;
        ++line;
        // Taken from the next line's start, since LineLength does not count the line break.
        next = line < lines ? UINT(edit.LineIndex(line)) : nIndexStop;
    }
    ::SetBkMode(dc, oldMode);
    rectLayout.bottom = y;
    return std::min(next, nIndexStop);
}
