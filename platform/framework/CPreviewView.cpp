/*
 * Shows a print view's output on screen by printing its pages into a preview document on the
 * printer DC and drawing them scaled. SetPrintView must succeed before there are pages to show,
 * and it needs the buttons that OnCreate makes. HasPage prints pages on demand and in order,
 * recording them in m_printed; painting, paging and button states all ask it. Changes of page,
 * zoom or page count go through UpdateControls, which also refreshes the scroll bars, and then
 * repaint.
 */
#include "platform/framework/CPreviewView.h"

#include <algorithm>

#include "platform/framework/CDC.h"
#include "platform/framework/CPrintDialog.h"
#include "platform/framework/CScrollBar.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/CommandIds.h"
#include "platform/framework/FrameConstants.h"
#include "platform/framework/FrameworkStrings.h"
#include "platform/framework/WindowDCs.h"
#include "platform/framework/WindowMessageMap.h"
#include "platform/print/PrinterDC.h"
#include "platform/win32.h"

IMPLEMENT_DYNCREATE(CPreviewView, CView)

BEGIN_MESSAGE_MAP(CPreviewView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_KEYDOWN()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
    ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, OnNumPageChange)
    ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
    ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
    ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
    ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, OnZoomIn)
    ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, OnZoomOut)
END_MESSAGE_MAP()

namespace {

// Pixel sizes: the button strip on top, the space around and between sheets, and the offset of a
// sheet's shadow.
constexpr int BandHeight = 28;
constexpr int Gap = 12;
constexpr int Shadow = 3;

struct ButtonDesc {
    UINT id;
    const char* text;
};
// The order fixes the positions on screen, and m_hButtons uses the same indexes. That array has
// seven places, so a new entry here needs a larger array there.
const ButtonDesc buttons[] = {
    { AFX_ID_PREVIEW_PRINT, "&Print..." },
    { AFX_ID_PREVIEW_NEXT, "&Next Page" },
    { AFX_ID_PREVIEW_PREV, "Pre&v Page" },
    { AFX_ID_PREVIEW_NUMPAGE, "&Two Page" },
    { AFX_ID_PREVIEW_ZOOMIN, "Zoom &In" },
    { AFX_ID_PREVIEW_ZOOMOUT, "Zoom &Out" },
    { AFX_ID_PREVIEW_CLOSE, "&Close" },
};

} // namespace

CPreviewView::CPreviewView() = default;

CPreviewView::~CPreviewView()
{
    if (m_pPreviewDC) {
        m_pPreviewDC->AbortDoc();
        // Detach takes the handle out first, as deleting a CDC deletes the DC still attached to
        // it. The handle came from the print info's dialog data.
        m_pPreviewDC->Detach();
        delete m_pPreviewDC;
    }
    delete m_pPreviewInfo;
}

int CPreviewView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CView::OnCreate(lpcs) == -1)
        return -1;
    HFONT font = HFONT(::GetStockObject(DEFAULT_GUI_FONT));
    for (size_t i = 0; i < std::size(buttons); ++i) {
        // Buttons are 76 pixels apart and 72 wide: the seventh starts at 4 + 6 * 76 = 460 and ends
        // at 532, and the status text follows at 540. The id passed as the menu comes back in
        // WM_COMMAND and selects the handler in the message map.
        m_hButtons[i] = ::CreateWindowEx(0, "Button", buttons[i].text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
            4 + int(i) * 76, 3, 72, 22, m_hWnd, HMENU(UINT_PTR(buttons[i].id)), AfxGetInstanceHandle(),
            nullptr);
        ::SendMessage(m_hButtons[i], WM_SETFONT, WPARAM(font), 0);
    }
    m_hStatus = ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
        8 + int(std::size(buttons)) * 76, 8, 120, 16, m_hWnd, nullptr, AfxGetInstanceHandle(), nullptr);
    ::SendMessage(m_hStatus, WM_SETFONT, WPARAM(font), 0);
    return 0;
}

BOOL CPreviewView::SetPrintView(CView* pPrintView)
{
    m_pPrintView = pPrintView;
    m_pPreviewInfo = new CPrintInfo;
    m_pPreviewInfo->m_bPreview = TRUE;
    // On FALSE the print info stays in m_pPreviewInfo for the destructor, and m_pPreviewDC stays
    // null, which HasPage, PageSize and OnDraw check for.
    if (!m_pPrintView->OnPreparePrinting(m_pPreviewInfo) || !m_pPreviewInfo->m_pPD->m_pd.hDC)
        return FALSE;
    m_pPreviewDC = new CDC;
    m_pPreviewDC->Attach(m_pPreviewInfo->m_pPD->m_pd.hDC);
    m_pPreviewDC->m_bPrinting = TRUE;
    if (platform::StartPreviewDoc(m_pPreviewDC->m_hDC) <= 0) {
        m_pPreviewDC->Detach();
        delete m_pPreviewDC;
        m_pPreviewDC = nullptr;
        return FALSE;
    }
    m_pPrintView->OnBeginPrinting(m_pPreviewDC, m_pPreviewInfo);
    // A view asking for 0 pages gets 1, and one asking for more than 2 gets 2.
    m_nPages = std::clamp<UINT>(m_pPreviewInfo->m_nNumPreviewPages, 1, 2);
    m_nCurrentPage = std::max<UINT>(m_pPreviewInfo->GetMinPage(), 1);
    HasPage(m_nCurrentPage);
    UpdateControls();
    return TRUE;
}

BOOL CPreviewView::HasPage(UINT nPage)
{
    // Pages are printed without gaps up to nPage: with 1 printed and 3 asked for, 2 and 3 are
    // printed now. A page already printed is not printed again, and once m_bEnded is set no more
    // are tried.
    while (m_pPreviewDC && !m_bEnded && (m_printed.empty() || m_printed.back() < nPage)) {
        UINT next
            = m_printed.empty() ? std::max<UINT>(m_pPreviewInfo->GetMinPage(), 1) : m_printed.back() + 1;
        if (next > m_pPreviewInfo->GetMaxPage()) {
            m_bEnded = true;
            break;
        }
        CPrintInfo& info = *m_pPreviewInfo;
        info.m_nCurPage = next;
        // This first call lets the view end the document by clearing m_bContinuePrinting before a
        // page is started, and sets the mapping that DPtoLP uses below.
        m_pPrintView->OnPrepareDC(m_pPreviewDC, &info);
        if (!info.m_bContinuePrinting) {
            m_bEnded = true;
            break;
        }
        info.m_rectDraw.SetRect(
            0, 0, m_pPreviewDC->GetDeviceCaps(HORZRES), m_pPreviewDC->GetDeviceCaps(VERTRES));
        m_pPreviewDC->DPtoLP(&info.m_rectDraw);
        m_pPreviewDC->StartPage();
        // Prepared again because starting a page can reset the DC's attributes, which would lose
        // the mapping set above.
        m_pPrintView->OnPrepareDC(m_pPreviewDC, &info);
        m_pPrintView->OnPrint(m_pPreviewDC, &info);
        m_pPreviewDC->EndPage();
        m_printed.push_back(next);
    }
    // The maximum is read again because the view receives the print info while printing and may
    // have lowered it. With no DC, m_printed is empty and the test stops before touching
    // m_pPreviewInfo.
    return !m_printed.empty() && nPage >= m_printed.front() && nPage <= m_printed.back()
        && nPage <= m_pPreviewInfo->GetMaxPage();
}

void CPreviewView::SetCurrentPage(UINT nPage)
{
    // A page that does not exist leaves page, scroll position and screen unchanged.
    if (!HasPage(nPage))
        return;
    m_nCurrentPage = nPage;
    m_scroll = CPoint(0, 0);
    UpdateControls();
    Invalidate(TRUE);
}

void CPreviewView::SetZoomState(int nZoomState)
{
    // The clamp lets OnZoomIn and OnZoomOut pass one step too far without checking.
    m_nZoomState = std::clamp(nZoomState, int(ZOOM_OUT), int(ZOOM_IN));
    m_scroll = CPoint(0, 0);
    UpdateControls();
    Invalidate(TRUE);
}

CRect CPreviewView::PageArea() const
{
    CRect client;
    GetClientRect(&client);
    // In a window lower than the strip the area gets height zero rather than a negative one.
    client.top = std::min<LONG>(client.bottom, BandHeight);
    return client;
}

CSize CPreviewView::PageSize() const
{
    if (!m_pPreviewDC)
        return CSize(0, 0);
    // The paper is scaled by the tighter of width and height. For paper of 1400 x 2800 units, two
    // pages and an area of 1000 x 724, the room per page is (1000 - 36) / 2 = 482 by 724 - 24 =
    // 700, so the scale is 700 / 2800 = 0.25 and the sheet 350 x 700. ZOOM_MIDDLE then gives 700 x
    // 1400 and ZOOM_IN 1400 x 2800.
    double w = m_pPreviewDC->GetDeviceCaps(PHYSICALWIDTH), h = m_pPreviewDC->GetDeviceCaps(PHYSICALHEIGHT);
    CRect area = PageArea();
    int shown = int(m_nZoomState == ZOOM_OUT ? m_nPages : 1);
    double roomW = double(area.Width() - (shown + 1) * Gap) / shown, roomH = double(area.Height() - 2 * Gap);
    double scale = std::max(0.0, std::min(roomW / w, roomH / h));
    if (m_nZoomState != ZOOM_OUT) {
        // Zoomed in: twice and four times the single page that fits.
        double fit = std::max(0.0, std::min(double(area.Width() - 2 * Gap) / w, roomH / h));
        scale = fit * (m_nZoomState == ZOOM_MIDDLE ? 2 : 4);
    }
    // At least one pixel each way, even when the window leaves no room and the scale is 0.
    return CSize(std::max(1, int(w * scale)), std::max(1, int(h * scale)));
}

void CPreviewView::UpdateScrollBars()
{
    CRect area = PageArea();
    CSize page = PageSize();
    for (int bar : { SB_HORZ, SB_VERT }) {
        int content = bar == SB_HORZ ? page.cx + 2 * Gap : page.cy + 2 * Gap;
        int room = bar == SB_HORZ ? area.Width() : area.Height();
        bool needed = m_nZoomState != ZOOM_OUT && content > room;
        LONG& at = bar == SB_HORZ ? m_scroll.x : m_scroll.y;
        // Keeps the position in range after a zoom, resize or scroll. A 1400 high sheet has
        // content 1424; in a room of 724 the position runs from 0 to 700. A direction without a
        // bar goes back to 0.
        at = needed ? std::clamp<LONG>(at, 0, content - room) : 0;
        ::ShowScrollBar(m_hWnd, bar, needed);
        if (needed) {
            // The maximum is the last pixel, not the size: with content 1424 and room 724, Windows
            // lets the thumb go to 1423 - 724 + 1 = 700, the same limit as the clamp.
            SCROLLINFO si { sizeof si, SIF_ALL, 0, content - 1, UINT(room), int(at), 0 };
            ::SetScrollInfo(m_hWnd, bar, &si, TRUE);
        }
    }
}

void CPreviewView::UpdateControls()
{
    auto enable = [&](UINT id, bool on) {
        for (size_t i = 0; i < std::size(buttons); ++i)
            if (buttons[i].id == id)
                ::EnableWindow(m_hButtons[i], on);
    };
    UINT shown = GetPagesShown();
    // Asking for the page after those shown prints up to it, so this must come before the lines
    // that read m_printed. It also means pages are printed ahead of being viewed.
    enable(AFX_ID_PREVIEW_NEXT, HasPage(m_nCurrentPage + shown));
    enable(AFX_ID_PREVIEW_PREV, !m_printed.empty() && m_nCurrentPage > m_printed.front());
    enable(AFX_ID_PREVIEW_ZOOMIN, m_nZoomState < ZOOM_IN);
    enable(AFX_ID_PREVIEW_ZOOMOUT, m_nZoomState > ZOOM_OUT);
    // Zoomed in, a single page is shown whatever m_nPages says, so the choice has no effect there.
    enable(AFX_ID_PREVIEW_NUMPAGE, m_nZoomState == ZOOM_OUT);
    for (size_t i = 0; i < std::size(buttons); ++i)
        if (buttons[i].id == AFX_ID_PREVIEW_NUMPAGE)
            ::SetWindowText(
                m_hButtons[i], AfxFrameworkString(m_nPages == 1 ? AFX_IDS_TWOPAGE : AFX_IDS_ONEPAGE));
    // "Page %u" or "Pages %u-%u" from the page description's two lines.
    CString line;
    // When the last page stands alone in a two-page layout, the one-page text is used.
    bool two = shown == 2 && HasPage(m_nCurrentPage + 1);
    AfxExtractSubString(
        line, m_pPreviewInfo ? LPCTSTR(m_pPreviewInfo->m_strPageDesc) : "", two ? 1 : 0, '\n');
    char text[64] = "";
    if (two)
        snprintf(text, sizeof text, line, m_nCurrentPage, m_nCurrentPage + 1);
    else
        snprintf(text, sizeof text, line, m_nCurrentPage);
    ::SetWindowText(m_hStatus, text);
    UpdateScrollBars();
}

BOOL CPreviewView::OnEraseBkgnd(CDC*)
{
    // OnDraw paints the whole client area, so erasing first would only add flicker.
    return TRUE;
}

void CPreviewView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    CRect band(client.left, client.top, client.right, std::min<LONG>(client.bottom, BandHeight));
    pDC->FillSolidRect(&band, ::GetSysColor(COLOR_BTNFACE));
    CRect area = PageArea();
    pDC->FillSolidRect(&area, ::GetSysColor(COLOR_APPWORKSPACE));
    if (!m_pPreviewDC)
        return;
    CSize page = PageSize();
    UINT shown = GetPagesShown();
    // Each sheet has a gap on its left and the last one also on its right. Two 350 wide sheets
    // take 700 + 36 = 736; in a width of 1000 they are centred from 132, which puts the sheets at
    // 144 and 506.
    int total = int(shown) * page.cx + int(shown + 1) * Gap;
    int left = area.left + std::max(0, (area.Width() - total) / 2) - m_scroll.x;
    int top = area.top + Gap - m_scroll.y;
    if (m_nZoomState == ZOOM_OUT)
        top = area.top + std::max(Gap, (area.Height() - page.cy) / 2);
    int saved = pDC->SaveDC();
    // Without the clip, a sheet scrolled upwards would be painted over the button strip.
    pDC->IntersectClipRect(&area);
    for (UINT i = 0; i < shown; ++i) {
        UINT number = m_nCurrentPage + i;
        if (!HasPage(number))
            break;
        CRect sheet(CPoint(left + Gap + int(i) * (page.cx + Gap), top), page);
        // The shadow goes down first and the page covers all but its right and bottom edges.
        CRect shadow = sheet;
        shadow.OffsetRect(Shadow, Shadow);
        pDC->FillSolidRect(&shadow, RGB(0, 0, 0));
        // The preview document counts its pages from 0 in printing order: when printing began at
        // page 3, page 4 is index 1.
        platform::DrawPreviewPage(m_pPreviewDC->m_hDC, int(number - m_printed.front()), pDC->m_hDC, sheet);
        CRect frame = sheet;
        frame.InflateRect(1, 1);
        CBrush* black = CBrush::FromHandle(HBRUSH(::GetStockObject(BLACK_BRUSH)));
        pDC->FrameRect(&frame, black);
    }
    pDC->RestoreDC(saved);
}

void CPreviewView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateScrollBars();
    Invalidate(TRUE);
}

void CPreviewView::Scroll(int bar, UINT code, UINT pos)
{
    CRect area = PageArea();
    int room = bar == SB_HORZ ? area.Width() : area.Height();
    LONG& at = bar == SB_HORZ ? m_scroll.x : m_scroll.y;
    switch (code) {
    case SB_LINEUP:
        // The position may leave the range here; UpdateScrollBars brings it back, for example 690
        // + 32 = 722 to 700.
        at -= 32;
        break;
    case SB_LINEDOWN:
        at += 32;
        break;
    case SB_PAGEUP:
        at -= room;
        break;
    case SB_PAGEDOWN:
        at += room;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        at = LONG(pos);
        break;
    default:
        // Other codes, such as the end of a scroll, change nothing and need no repaint.
        return;
    }
    UpdateScrollBars();
    Invalidate(TRUE);
}

void CPreviewView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    Scroll(SB_HORZ, nSBCode, nPos);
}

void CPreviewView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    Scroll(SB_VERT, nSBCode, nPos);
}

void CPreviewView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_NEXT:
        OnNextPage();
        return;
    case VK_PRIOR:
        OnPrevPage();
        return;
    case VK_ESCAPE:
        // The view is gone after this call, so the handler returns without touching a member.
        OnPreviewClose();
        return;
    default:
        CView::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

void CPreviewView::OnNextPage()
{
    SetCurrentPage(m_nCurrentPage + GetPagesShown());
    // A click leaves the focus on the button; taking it back lets the paging keys reach OnKeyDown.
    // The other button handlers that keep the view do the same.
    SetFocus();
}

void CPreviewView::OnPrevPage()
{
    // Stops at the first printed page: from page 2 with two shown and page 1 first, the step is 1,
    // not 2. On the first page it is 0 and nothing is redrawn.
    UINT back = std::min(GetPagesShown(), m_nCurrentPage - (m_printed.empty() ? 1 : m_printed.front()));
    if (back)
        SetCurrentPage(m_nCurrentPage - back);
    SetFocus();
}

void CPreviewView::OnNumPageChange()
{
    m_nPages = m_nPages == 1 ? 2 : 1;
    // Kept in the print info as well, which OnEndPrintPreview receives at closing.
    m_pPreviewInfo->m_nNumPreviewPages = m_nPages;
    UpdateControls();
    Invalidate(TRUE);
    SetFocus();
}

void CPreviewView::OnZoomIn()
{
    SetZoomState(m_nZoomState + 1);
    SetFocus();
}

void CPreviewView::OnZoomOut()
{
    SetZoomState(m_nZoomState - 1);
    SetFocus();
}

void CPreviewView::OnPreviewClose()
{
    // The print view takes the frame back; this view is gone afterwards.
    m_pPrintView->OnEndPrintPreview(m_pPreviewDC, m_pPreviewInfo, CPoint(0, 0), this);
}

void CPreviewView::OnPreviewPrint()
{
    // Copied to a local because this view, and m_pPrintView with it, no longer exists once
    // OnPreviewClose returns.
    CView* pView = m_pPrintView;
    OnPreviewClose();
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}
