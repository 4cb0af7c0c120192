/*
 * Runs a strip of buttons and separators held in m_buttons, whose order gives both their place on
 * the bar and the index the methods use. Geometry comes from GetItemRect, which painting, hit
 * testing and invalidation share, so what is drawn and what is clicked agree. A press is tracked
 * by m_iButtonCapture, -1 when idle: the button going down sets it, moves show or hide the pressed
 * look, and release over the same button sends the command to the owner. At idle time command
 * handlers set the enabled and checked states through CToolCmdUI, which writes them back as button
 * styles.
 */
#include "platform/framework/CToolBar.h"

#include <algorithm>
#include <cstring>

#include "platform/framework/CCmdUI.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/FrameworkStrings.h"
#include "platform/framework/ResourceHandle.h"
#include "platform/framework/WindowMessageMap.h"
#include "platform/win32.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CANCELMODE()
END_MESSAGE_MAP()

namespace {

// Separators have no image, so their iImage field holds their width along the bar instead.
constexpr int SeparatorWidth = 8;

// The buttons' states as their idle-time command update sets them.
class CToolCmdUI : public CCmdUI {
public:
    // Disabling also drops the pressed look, while enabling leaves it alone, so an idle update
    // during a click does not pop the button up.
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        auto* pBar = static_cast<CToolBar*>(m_pOther);
        UINT style = pBar->GetButtonStyle(int(m_nIndex)) & ~UINT(TBBS_DISABLED);
        if (!bOn)
            style |= TBBS_DISABLED;
        pBar->SetButtonStyle(int(m_nIndex), style & ~UINT(bOn ? 0 : TBBS_PRESSED));
    }
    // A checked command makes its button a check box.
    void SetCheck(int nCheck) override
    {
        // Any nCheck other than 1 or 2 clears both marks. The check box bit is added to the style,
        // so the other bits, such as those of a check group, stay.
        auto* pBar = static_cast<CToolBar*>(m_pOther);
        UINT style = pBar->GetButtonStyle(int(m_nIndex)) & ~UINT(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            style |= TBBS_CHECKED;
        else if (nCheck == 2)
            style |= TBBS_INDETERMINATE;
        pBar->SetButtonStyle(int(m_nIndex), style | TBBS_CHECKBOX);
    }
    void SetText(LPCTSTR) override { }
};

} // namespace

CToolBar::CToolBar()
{
    m_cxLeftBorder = 8;
    m_cxRightBorder = 8;
    m_cyTopBorder = 3;
    m_cyBottomBorder = 3;
}

CToolBar::~CToolBar()
{
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The CBRS bits are kept in the bar and taken out of the style given to the window, where the
    // same bits would be read as window styles. They are stored first, so code run while the
    // window is created can read them.
    m_dwStyle = dwStyle & CBRS_ALL;
    CRect rect;
    return CWnd::CreateEx(
        0, AFX_WNDCONTROLBAR, nullptr, (dwStyle & ~DWORD(CBRS_ALL)) | WS_CHILD, rect, pParentWnd, nID);
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (m_hWnd)
        Invalidate();
}

void CToolBar::SetHeight(int cyHeight)
{
    // SetHeight takes the bar's full height, so with the constructor's borders a height of 30
    // leaves 30 - 3 - 3 = 24 for the buttons. If nothing is left, the old button height stays.
    int inside = cyHeight - m_cyTopBorder - m_cyBottomBorder;
    if (inside > 0)
        m_sizeButton.cy = inside;
    if (m_hWnd)
        Invalidate();
}

BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC found = ::FindResource(hInst, lpszResourceName, RT_TOOLBAR);
    // The resource module is tried first and the application's own module second. hInst ends as
    // the module that had the toolbar, which the size query and the bitmap load below depend on.
    if (!found && hInst != AfxGetInstanceHandle()) {
        hInst = AfxGetInstanceHandle();
        found = ::FindResource(hInst, lpszResourceName, RT_TOOLBAR);
    }
    if (!found)
        return FALSE;
    const auto* words = static_cast<const WORD*>(::LockResource(::LoadResource(hInst, found)));
    DWORD size = ::SizeofResource(hInst, found);
    // The header is four words: a version that must be 1, image width, image height and the number
    // of ids. The size is tested before the first word is read.
    if (!words || size < 8 || words[0] != 1)
        return FALSE;
    const int count = words[3];
    // The ids follow the 8 header bytes at two bytes each, so 10 ids need 28 bytes. This keeps the
    // copy below inside the resource.
    if (DWORD(8 + 2 * count) > size)
        return FALSE;
    std::vector<UINT> ids(words + 4, words + 4 + count);
    if (!SetButtons(ids.data(), count))
        return FALSE;
    // A button is 7 larger than its image both ways, so 16 by 15 images give 23 by 22 buttons.
    SetSizes(CSize(words[1] + 7, words[2] + 7), CSize(words[1], words[2]));
    HINSTANCE saved = AfxGetResourceHandle();
    // LoadBitmap looks in the current resource module first, so that is switched to the one
    // holding the toolbar and put back afterwards. If the bitmap is missing the result is FALSE,
    // but the new buttons and sizes stay.
    AfxSetResourceHandle(hInst);
    BOOL loaded = LoadBitmap(lpszResourceName);
    AfxSetResourceHandle(saved);
    return loaded;
}

BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName)
{
    HBITMAP bitmap = ::LoadBitmap(AfxGetResourceHandle(), lpszResourceName);
    if (!bitmap && AfxGetResourceHandle() != AfxGetInstanceHandle())
        bitmap = ::LoadBitmap(AfxGetInstanceHandle(), lpszResourceName);
    return bitmap ? SetBitmap(bitmap) : FALSE;
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell)
{
    // The bar owns the bitmap it is given and deletes it on replacement or destruction, so callers
    // must not delete it. Setting the same handle again must not destroy it. Null removes the
    // images and returns FALSE.
    if (m_hbmImageWell && m_hbmImageWell != hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = hbmImageWell;
    if (m_hWnd)
        Invalidate();
    return hbmImageWell != nullptr;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (nIDCount < 0)
        return FALSE;
    m_buttons.assign(size_t(nIDCount), Button {});
    // Images are numbered over the real buttons and skip separators: ids 100, 0, 101 get image 0,
    // width 8 and image 1. A null array makes each entry a separator.
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        Button& button = m_buttons[size_t(i)];
        button.nID = lpIDArray ? lpIDArray[i] : ID_SEPARATOR;
        if (button.nID == ID_SEPARATOR) {
            button.nStyle = TBBS_SEPARATOR;
            button.iImage = SeparatorWidth;
        } else {
            button.iImage = image++;
        }
    }
    // The tracked index belongs to the old list and could lie outside the new one.
    m_iButtonCapture = -1;
    if (m_hWnd) {
        Invalidate();
        if (CFrameWnd* pFrame = GetParentFrame())
            pFrame->DelayRecalcLayout();
    }
    return TRUE;
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    // The first match wins when an id occurs twice, and ID_SEPARATOR finds the first separator.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].nID == nIDFind)
            return int(i);
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[size_t(nIndex)].nID : 0;
}

BOOL CToolBar::IsHorizontal() const
{
    // A bar with neither orientation bit set counts as horizontal, and so does one with both.
    return (m_dwStyle & CBRS_ORIENT_HORZ) || !(m_dwStyle & CBRS_ORIENT_VERT);
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (!lpRect)
        return;
    *lpRect = CRect();
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    CRect inside;
    if (m_hWnd)
        GetClientRect(&inside);
    bool horz = IsHorizontal();
    CalcInsideRect(inside, horz);
    // Positions are not stored: the sizes of the items before nIndex are added up from the inside
    // corner. With 23-wide buttons on a horizontal bar, an item after one button and an 8-wide
    // separator starts 31 from the left. A bad index leaves the rectangle empty.
    CPoint at = inside.TopLeft();
    for (int i = 0; i <= nIndex; ++i) {
        const Button& button = m_buttons[size_t(i)];
        bool separator = button.nStyle & TBBS_SEPARATOR;
        CSize size = separator
            ? (horz ? CSize(button.iImage, m_sizeButton.cy) : CSize(m_sizeButton.cx, button.iImage))
            : m_sizeButton;
        if (i == nIndex) {
            *lpRect = CRect(at, size);
            return;
        }
        if (horz)
            at.x += size.cx;
        else
            at.y += size.cy;
    }
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[size_t(nIndex)].nStyle : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Button& button = m_buttons[size_t(nIndex)];
    // The idle update sets styles again and again, so an unchanged style must end here or the bar
    // would keep repainting.
    if (button.nStyle == nStyle)
        return;
    // Turning a button into a separator or back changes the length of the bar, so the frame must
    // lay out again; other style changes need just a repaint.
    bool resized = (button.nStyle ^ nStyle) & TBBS_SEPARATOR;
    button.nStyle = nStyle;
    InvalidateButton(nIndex);
    if (resized && m_hWnd)
        if (CFrameWnd* pFrame = GetParentFrame())
            pFrame->DelayRecalcLayout();
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = nStyle = 0;
        iImage = 0;
        return;
    }
    const Button& button = m_buttons[size_t(nIndex)];
    nID = button.nID;
    nStyle = button.nStyle;
    iImage = button.iImage;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Button& button = m_buttons[size_t(nIndex)];
    // The length also changes when a separator gets a new width, as that is its iImage. A new
    // image on a real button leaves the layout alone.
    bool resized = ((button.nStyle ^ nStyle) & TBBS_SEPARATOR)
        || ((nStyle & TBBS_SEPARATOR) && button.iImage != iImage);
    button.nID = nID;
    button.nStyle = nStyle;
    button.iImage = iImage;
    if (m_hWnd) {
        Invalidate();
        if (resized)
            if (CFrameWnd* pFrame = GetParentFrame())
                pFrame->DelayRecalcLayout();
    }
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    int length = 0;
    for (const Button& button : m_buttons)
        length
            += (button.nStyle & TBBS_SEPARATOR) ? button.iImage : (bHorz ? m_sizeButton.cx : m_sizeButton.cy);
    CSize inside = bHorz ? CSize(length, m_sizeButton.cy) : CSize(m_sizeButton.cx, length);
    // The borders are what CalcInsideRect takes from a rectangle.
    CRect probe(0, 0, 1000, 1000);
    // A large rectangle is shrunk and the loss measured, which keeps this size in step with
    // GetItemRect. If 16 is taken across, the probe is 984 wide and 1000 - 984 adds the 16 back.
    CalcInsideRect(probe, bHorz);
    CSize size(inside.cx + 1000 - probe.Width(), inside.cy + 1000 - probe.Height());
    // Stretching applies along the bar only, with a length meant to exceed the space there is; the
    // thickness stays as computed.
    if (bStretch && bHorz)
        size.cx = 32767;
    if (bStretch && !bHorz)
        size.cy = 32767;
    return size;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    // The CToolCmdUI methods cast m_pOther back to CToolBar and use m_nIndex as the button index,
    // so both must be set before DoUpdate runs a handler.
    state.m_pOther = this;
    state.m_nIndexMax = UINT(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        const Button& button = m_buttons[state.m_nIndex];
        if (button.nStyle & TBBS_SEPARATOR)
            continue;
        state.m_nID = button.nID;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

void CToolBar::DrawButton(CDC* pDC, int nIndex, const CRect& rect)
{
    const Button& button = m_buttons[size_t(nIndex)];
    HDC dc = pDC->GetSafeHdc();
    // A checked button is drawn sunken like a pressed one, and its image shifts by one pixel too.
    bool down = button.nStyle & (TBBS_PRESSED | TBBS_CHECKED);
    CRect face = rect;
    ::DrawEdge(dc, &face, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
    if ((button.nStyle & TBBS_CHECKED) && !(button.nStyle & TBBS_PRESSED)) {
        // A checked button's face is the dithered highlight.
        COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        pDC->FillSolidRect(face, light);
    } else {
        pDC->FillSolidRect(face, ::GetSysColor(COLOR_BTNFACE));
    }
    if (!m_hbmImageWell)
        return;
    // The image is centred in the whole button, not in the face inside the edge: 16 by 15 in 23 by
    // 22 starts 3 right and 3 down.
    CPoint image(
        rect.left + (rect.Width() - m_sizeImage.cx) / 2, rect.top + (rect.Height() - m_sizeImage.cy) / 2);
    if (down)
        image.Offset(1, 1);
    // The bitmap is selected into a temporary device context for copying. The old object is
    // selected back before that context is deleted, because a bitmap can be selected into just one
    // context at a time.
    HDC source = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(source, m_hbmImageWell);
    // The bitmap is one row of equally wide images, so with 16-wide images number 2 starts at x
    // 32.
    int sourceX = button.iImage * m_sizeImage.cx;
    if (!(button.nStyle & TBBS_DISABLED) && !(button.nStyle & TBBS_INDETERMINATE)) {
        ::BitBlt(dc, image.x, image.y, m_sizeImage.cx, m_sizeImage.cy, source, sourceX, 0, SRCCOPY);
    } else {
        // Greyed: the image's dark pixels as an embossed shadow over the face.
        for (int y = 0; y < m_sizeImage.cy; ++y)
            for (int x = 0; x < m_sizeImage.cx; ++x) {
                COLORREF c = ::GetPixel(source, sourceX + x, y);
                // Dark means the three channels average below 128, so a grey of 192 (sum 576) is
                // left out. The highlight goes one pixel right and down, and the scan reaches that
                // pixel later, so a dark pixel's shadow covers its neighbour's highlight.
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) {
                    ::SetPixel(dc, image.x + x + 1, image.y + y + 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
                    ::SetPixel(dc, image.x + x, image.y + y, ::GetSysColor(COLOR_BTNSHADOW));
                }
            }
    }
    ::SelectObject(source, old);
    ::DeleteDC(source);
}

void CToolBar::DoPaint(CDC* pDC)
{
    CControlBar::DoPaint(pDC);
    for (int i = 0; i < GetCount(); ++i) {
        // Separators stay as gaps showing the background the base class painted.
        if (m_buttons[size_t(i)].nStyle & TBBS_SEPARATOR)
            continue;
        CRect rect;
        GetItemRect(i, &rect);
        DrawButton(pDC, i, rect);
    }
}

int CToolBar::HitTest(CPoint point) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (m_buttons[size_t(i)].nStyle & TBBS_SEPARATOR)
            continue;
        CRect rect;
        GetItemRect(i, &rect);
        // PtInRect leaves out the right and bottom edges, so a point on the border of two buttons
        // belongs to one of them.
        if (rect.PtInRect(point))
            return i;
    }
    return -1;
}

INT_PTR CToolBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    int nHit = HitTest(point);
    if (nHit < 0)
        return -1;
    // The answer is the command id, not the index. The text callback makes the tooltip ask for its
    // text when it is needed, and disabled buttons are reported too.
    UINT nID = m_buttons[size_t(nHit)].nID;
    if (pTI) {
        GetItemRect(nHit, &pTI->rect);
        pTI->hwnd = m_hWnd;
        pTI->uId = nID;
        pTI->lpszText = LPSTR_TEXTCALLBACK;
    }
    return INT_PTR(nID);
}

void CToolBar::InvalidateButton(int nIndex)
{
    if (!m_hWnd)
        return;
    CRect rect;
    GetItemRect(nIndex, &rect);
    InvalidateRect(&rect);
}

void CToolBar::OnLButtonDown(UINT, CPoint point)
{
    int nHit = HitTest(point);
    if (nHit < 0 || (m_buttons[size_t(nHit)].nStyle & TBBS_DISABLED)) {
        Default();
        return;
    }
    // The tracked index is set before the capture is taken. With the capture, moves and the
    // release still reach the bar when the mouse has left it.
    m_iButtonCapture = nHit;
    SetButtonStyle(nHit, GetButtonStyle(nHit) | TBBS_PRESSED);
    SetCapture();
    // The button's prompt while it is held.
    if (CWnd* pOwner = GetOwner())
        pOwner->SendMessage(WM_SETMESSAGESTRING, m_buttons[size_t(nHit)].nID);
    // Painting at once shows the button down without waiting for the message queue to empty.
    UpdateWindow();
}

void CToolBar::OnMouseMove(UINT, CPoint point)
{
    if (m_iButtonCapture < 0)
        return;
    // Pressed only while the mouse is over it.
    UINT style = GetButtonStyle(m_iButtonCapture);
    // The capture index stays when the mouse leaves, so coming back presses the button again.
    bool over = HitTest(point) == m_iButtonCapture;
    SetButtonStyle(m_iButtonCapture, over ? style | TBBS_PRESSED : style & ~UINT(TBBS_PRESSED));
}

void CToolBar::PressedCommand(int nIndex)
{
    Button& button = m_buttons[size_t(nIndex)];
    // A check box changes on its own; a check group keeps one of its buttons checked.
    if ((button.nStyle & TBBS_CHECKGROUP) == TBBS_CHECKGROUP) {
        // TBBS_CHECKGROUP is several bits that include the check box bit, so it is compared whole
        // and tested before the plain check box. A group is an unbroken run of such buttons:
        // clicking 3 in a run of 2 to 4 unchecks 2 and 4 and checks 3. Clicking the checked one
        // leaves it checked.
        for (int i = nIndex - 1; i >= 0 && (m_buttons[size_t(i)].nStyle & TBBS_CHECKGROUP) == TBBS_CHECKGROUP;
             --i)
            SetButtonStyle(i, m_buttons[size_t(i)].nStyle & ~UINT(TBBS_CHECKED));
        for (int i = nIndex + 1;
             i < GetCount() && (m_buttons[size_t(i)].nStyle & TBBS_CHECKGROUP) == TBBS_CHECKGROUP; ++i)
            SetButtonStyle(i, m_buttons[size_t(i)].nStyle & ~UINT(TBBS_CHECKED));
        SetButtonStyle(nIndex, button.nStyle | TBBS_CHECKED);
    } else if (button.nStyle & TBBS_CHECKBOX) {
        SetButtonStyle(nIndex, button.nStyle ^ TBBS_CHECKED);
    }
}

void CToolBar::OnLButtonUp(UINT, CPoint point)
{
    if (m_iButtonCapture < 0) {
        Default();
        return;
    }
    int nIndex = m_iButtonCapture;
    // Tracking ends before any message is sent, so a handler that causes further mouse messages
    // finds no press in progress.
    m_iButtonCapture = -1;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // The id is copied now, because the messages sent below may lead to the buttons being
    // replaced.
    UINT nID = m_buttons[size_t(nIndex)].nID;
    bool over = HitTest(point) == nIndex;
    SetButtonStyle(nIndex, GetButtonStyle(nIndex) & ~UINT(TBBS_PRESSED));
    CWnd* pOwner = GetOwner();
    if (pOwner)
        pOwner->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    // Releasing elsewhere is how a user backs out: the button has popped up and the idle text is
    // back, but no command follows.
    if (!over)
        return;
    // The check state changes and is painted before the command runs, so the handler sees the new
    // state and a slow command does not delay the display.
    PressedCommand(nIndex);
    UpdateWindow();
    // Sent last, because the command may do anything to the bar or its frame and nothing here
    // touches the bar afterwards.
    if (pOwner)
        pOwner->SendMessage(WM_COMMAND, nID, 0);
}

void CToolBar::OnCancelMode()
{
    // Drops a press without running its command, for example when a dialog opens while the mouse
    // is held. The capture is released only if this window has it, so another window's capture is
    // left alone.
    if (m_iButtonCapture >= 0) {
        SetButtonStyle(m_iButtonCapture, GetButtonStyle(m_iButtonCapture) & ~UINT(TBBS_PRESSED));
        m_iButtonCapture = -1;
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}
