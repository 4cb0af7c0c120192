/*
 * Shows a row of text panes along a bar, with the pane list as the only state and each rectangle
 * computed when needed. SetIndicators builds the panes from string ids and measures them, and
 * PaneRect lays them out from the right end for both painting and invalidation. OnUpdateCmdUI
 * passes each indicator to the command target through CStatusCmdUI, which changes the pane's style
 * or text by way of the bar's setters. Window text messages are redirected to the separator pane,
 * so setting the bar's text changes the message shown there.
 */
#include "platform/framework/CStatusBar.h"

#include <algorithm>
#include <cstring>

#include "platform/framework/CCmdUI.h"
#include "platform/framework/CDC.h"
#include "platform/framework/FrameworkStrings.h"
#include "platform/framework/WindowDCs.h"
#include "platform/framework/WindowMessageMap.h"
#include "platform/win32.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_MESSAGE(WM_SETTEXT, OnSetTextMessage)
    ON_MESSAGE(WM_GETTEXT, OnGetTextMessage)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLengthMessage)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// Inside each pane: a 1-pixel sunken edge and 2 pixels of room around the text.
constexpr int PaneEdge = 1;
// Counted on both sides of the text together with the edge, so a pane is 2 * (1 + 2) = 6 pixels
// wider than its text.
constexpr int TextPad = 2;
constexpr int PaneGap = 2;

// Indicator panes: their state and their state's command update.
class CStatusCmdUI : public CCmdUI {
public:
    // m_pOther must be the status bar and m_nIndex a pane index; OnUpdateCmdUI sets both. Only the
    // disabled bit is replaced, so the pane keeps its other styles.
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        auto* pBar = static_cast<CStatusBar*>(m_pOther);
        UINT style = pBar->GetPaneStyle(int(m_nIndex)) & ~UINT(SBPS_DISABLED);
        if (!bOn)
            style |= SBPS_DISABLED;
        pBar->SetPaneStyle(int(m_nIndex), style);
    }
    void SetCheck(int nCheck) override
    {
        auto* pBar = static_cast<CStatusBar*>(m_pOther);
        // A checked pane is drawn raised, an unchecked one sunken. This bit is separate from the
        // disabled one, so a handler may set either in any order.
        UINT style = pBar->GetPaneStyle(int(m_nIndex)) & ~UINT(SBPS_POPOUT);
        if (nCheck)
            style |= SBPS_POPOUT;
        pBar->SetPaneStyle(int(m_nIndex), style);
    }
    void SetText(LPCTSTR lpszText) override
    {
        static_cast<CStatusBar*>(m_pOther)->SetPaneText(int(m_nIndex), lpszText);
    }
};

} // namespace

CStatusBar::CStatusBar()
{
    m_cxLeftBorder = 0;
    m_cxRightBorder = 0;
    m_cyTopBorder = 2;
    m_cyBottomBorder = 0;
    // A stock font belongs to the system and is not deleted, so the destructor has nothing to do
    // for it.
    m_hFont = HFONT(::GetStockObject(ANSI_VAR_FONT));
}

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The style word mixes two kinds of bits: the control bar ones are kept in m_dwStyle, and only
    // the rest goes to the window.
    m_dwStyle = dwStyle & CBRS_ALL;
    CRect rect;
    return CWnd::CreateEx(
        0, AFX_WNDCONTROLBAR, nullptr, (dwStyle & ~DWORD(CBRS_ALL)) | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    // Starts from fresh panes, so earlier texts and styles are lost. A negative count gives an
    // empty bar.
    m_panes.assign(size_t(std::max(nIDCount, 0)), Pane {});
    HDC dc = ::GetDC(m_hWnd);
    // The widths must be measured in the font DoPaint uses, or the texts would not fit their
    // panes.
    HGDIOBJ oldFont = ::SelectObject(dc, m_hFont);
    BOOL ok = TRUE;
    for (int i = 0; i < nIDCount; ++i) {
        Pane& pane = m_panes[size_t(i)];
        pane.nID = lpIDArray ? lpIDArray[i] : 0;
        // A separator has no text to measure: it stretches, has no border and starts out empty.
        if (pane.nID == ID_SEPARATOR) {
            pane.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
            continue;
        }
        CString text = AfxFrameworkString(pane.nID);
        // A missing string makes the answer FALSE but doesn't stop the loop: the pane stays with
        // width 0 and the others are still set up.
        if (text.IsEmpty())
            ok = FALSE;
        SIZE extent {};
        ::GetTextExtentPoint32(dc, text, text.GetLength(), &extent);
        pane.cxText = extent.cx;
        pane.text = text;
    }
    if (!m_panes.empty() && m_panes[0].nID == ID_SEPARATOR)
        m_panes[0].nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(m_hWnd, dc);
    UpdateAllPanes();
    return ok;
}

// The first match wins, so with several separators the window text goes to the leftmost one.
int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].nID == nIDFind)
            return int(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[size_t(nIndex)].nID : 0;
}

CRect CStatusBar::PaneRect(int nIndex) const
{
    CRect client;
    GetClientRect(&client);
    CRect inside = client;
    CalcInsideRect(inside, TRUE);
    // From the right end: each pane its text width, the first everything left.
    int right = inside.right;
    // Pane 0 always reaches to the left end, whatever its style. With two panes in 0 to 300 and a
    // text width of 30 in the last, that one takes 264 to 300, and the first gets 0 to 262 after
    // the gap of 2.
    for (int i = GetCount() - 1; i >= 0; --i) {
        const Pane& pane = m_panes[size_t(i)];
        int width = pane.cxText + 2 * (PaneEdge + TextPad);
        int left = (pane.nStyle & SBPS_STRETCH) || i == 0 ? inside.left : right - width;
        // In a bar too narrow for its panes, right can fall left of the inside edge; the minimum
        // then gives an empty rectangle instead of a reversed one.
        if (i == nIndex)
            return CRect(std::min(left, right), inside.top, right, inside.bottom);
        right = left - PaneGap;
    }
    return CRect();
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = PaneRect(nIndex);
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    // Throws std::out_of_range for a bad index, while the other accessors ignore it or answer an
    // empty value.
    const Pane& pane = m_panes.at(size_t(nIndex));
    nID = pane.nID;
    nStyle = pane.nStyle;
    cxWidth = pane.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Pane& pane = m_panes[size_t(nIndex)];
    pane.nID = nID;
    pane.nStyle = nStyle;
    pane.cxText = cxWidth;
    // A new width moves the panes to the left as well, so the whole bar is repainted.
    UpdateAllPanes();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[size_t(nIndex)].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    // Command updates set the same style again and again; leaving early when nothing changes
    // avoids a repaint each time.
    if (nIndex < 0 || nIndex >= GetCount() || m_panes[size_t(nIndex)].nStyle == nStyle)
        return;
    m_panes[size_t(nIndex)].nStyle = nStyle;
    if (m_hWnd) {
        CRect rect = PaneRect(nIndex);
        InvalidateRect(&rect);
    }
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[size_t(nIndex)].text : CString();
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const
{
    rString = GetPaneText(nIndex);
}

// The pane's width stays as measured or set, so a longer text is cut off when drawn. A null text
// empties the pane, an unchanged one counts as success without a repaint, and with bUpdate FALSE
// the text shows at the next paint.
BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    Pane& pane = m_panes[size_t(nIndex)];
    CString text = lpszNewText ? lpszNewText : "";
    if (pane.text == text)
        return TRUE;
    pane.text = text;
    if (bUpdate && m_hWnd) {
        CRect rect = PaneRect(nIndex);
        InvalidateRect(&rect);
    }
    return TRUE;
}

void CStatusBar::UpdateAllPanes()
{
    if (m_hWnd)
        Invalidate();
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ oldFont = ::SelectObject(dc, m_hFont);
    TEXTMETRIC tm {};
    ::GetTextMetrics(dc, &tm);
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(m_hWnd, dc);
    CRect inside;
    CalcInsideRect(inside, bHorz);
    // The rectangle starts empty, so taking the borders off makes its height negative, and
    // subtracting that adds them. With a text height of 13 and borders of 2 in all, the bar is 13
    // + 6 + 2 = 21 high.
    int height = tm.tmHeight + 2 * (PaneEdge + TextPad) - (inside.bottom - inside.top);
    // When stretching, the width is just a very large number for the layout to cut down to the
    // room there is.
    return CSize(bStretch ? 32767 : 0, height);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = UINT(GetCount());
    // The loop counts with the object's own index, since the overrides in CStatusCmdUI use it to
    // find their pane.
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes[state.m_nIndex].nID;
        // The message pane is not updated (it shows the frame's prompts).
        if (state.m_nID == ID_SEPARATOR)
            continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

void CStatusBar::DoPaint(CDC* pDC)
{
    // The base class paints first, so the panes come out on top of what it draws.
    CControlBar::DoPaint(pDC);
    HDC dc = pDC->GetSafeHdc();
    HGDIOBJ oldFont = ::SelectObject(dc, m_hFont);
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    for (int i = 0; i < GetCount(); ++i) {
        const Pane& pane = m_panes[size_t(i)];
        CRect rect = PaneRect(i);
        // Dark above and light below looks sunken; SBPS_POPOUT swaps the two colours. The bottom
        // and right edges are drawn last and take the corners they share with the others.
        if (!(pane.nStyle & SBPS_NOBORDERS)) {
            COLORREF topLeft
                = ::GetSysColor((pane.nStyle & SBPS_POPOUT) ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
            COLORREF bottomRight
                = ::GetSysColor((pane.nStyle & SBPS_POPOUT) ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
            pDC->FillSolidRect(rect.left, rect.top, rect.Width(), PaneEdge, topLeft);
            pDC->FillSolidRect(rect.left, rect.top, PaneEdge, rect.Height(), topLeft);
            pDC->FillSolidRect(rect.left, rect.bottom - PaneEdge, rect.Width(), PaneEdge, bottomRight);
            pDC->FillSolidRect(rect.right - PaneEdge, rect.top, PaneEdge, rect.Height(), bottomRight);
        }
        // A disabled pane keeps its border and width but shows no text, so an indicator that is
        // off leaves an empty box and the others don't move.
        if (pane.nStyle & SBPS_DISABLED)
            continue;
        CRect text = rect;
        // Only the edge is taken off above and below, as the text is centred vertically; the
        // padding applies to the sides. DT_NOPREFIX makes an ampersand show as it is.
        text.DeflateRect(PaneEdge + TextPad, PaneEdge);
        ::DrawText(
            dc, pane.text, pane.text.GetLength(), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
}

LRESULT CStatusBar::OnSetTextMessage(WPARAM, LPARAM lParam)
{
    int index = CommandToIndex(ID_SEPARATOR);
    // Without a separator pane there is nowhere to put the text, so the message answers FALSE.
    if (index < 0)
        return FALSE;
    return SetPaneText(index, reinterpret_cast<LPCTSTR>(lParam));
}

LRESULT CStatusBar::OnGetTextMessage(WPARAM wParam, LPARAM lParam)
{
    // Without a separator the index is -1, for which GetPaneText gives an empty string, so the
    // caller gets just the terminator.
    CString text = GetPaneText(CommandToIndex(ID_SEPARATOR));
    auto* buffer = reinterpret_cast<LPTSTR>(lParam);
    if (!buffer || wParam == 0)
        return 0;
    // wParam counts the terminator too, so one character less is copied, and the zero case is
    // ruled out above because the subtraction would wrap. "Ready" with a size of 4 gives "Rea" and
    // the answer 3.
    size_t n = std::min(size_t(text.GetLength()), size_t(wParam) - 1);
    std::memcpy(buffer, static_cast<LPCTSTR>(text), n);
    buffer[n] = '\0';
    return LRESULT(n);
}

LRESULT CStatusBar::OnGetTextLengthMessage(WPARAM, LPARAM)
{
    return GetPaneText(CommandToIndex(ID_SEPARATOR)).GetLength();
}

void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    // The panes hang on the right end and move with it, so repainting just the newly exposed strip
    // would leave old ones behind.
    Invalidate();
}
