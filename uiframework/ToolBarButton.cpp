/*
 * Holds a button's press and check state as bits in one word, turns them into the look to draw,
 * and posts the button's command. Presses come in two ways: ordinary mouse messages, where the
 * button captures the mouse through its bar, and press tracking, where the bar calls the enter and
 * release methods. Each change of state repaints the button.
 */
#include "uiframework/ToolBarButton.h"

#include "uiframework/ButtonImageStrips.h"
#include "uiframework/ToolBarFramework.h"
#include "uiframework/WTovikToolBar.h"

void ToolBarButton::Init(WTovikToolBar* bar, int orientation, UINT horizontalId, UINT verticalId,
    UINT imageRow, UINT imageColumn, int x, int y)
{
    ToolBarItem::Init(bar, orientation, horizontalId, verticalId, imageRow, imageColumn, x, y);
    m_state = PressUp;
}

void ToolBarButton::GetRect(CRect& rect)
{
    SIZE size = ButtonExtent(m_bar ? m_bar->GetButtonSize() : 0);
    rect.SetRect(m_x, m_y, m_x + size.cx, m_y + size.cy);
}

UINT ToolBarButton::LookFlags()
{
    UINT look;
    if (m_state & Checked)
        look = m_enabled ? 1 : 5;
    else if (m_state & Indeterminate)
        look = m_enabled ? 8 : 12;
    else
        look = m_enabled ? 0 : 4;
    // A pressed look sets bit 2 and drops bit 1, so an enabled checked button goes from 1 to 2,
    // and an indeterminate one from 8 to 10.
    if (IsPressed())
        look = (look | 2) & ~1u;
    if (IsHighlighted())
        look += 0x1000;
    return look;
}

void ToolBarButton::Draw(CDC* dc)
{
    ButtonImageStrips* strips = GetButtonImageStrips();
    if (!strips)
        return;
    CRect rect;
    GetRect(rect);
    int size = m_bar ? m_bar->GetButtonSize() : 0;
    strips->DrawImage(dc->m_hDC, rect, m_imageRow, m_imageColumn, LookFlags(), size != 1);
}

void ToolBarButton::Enable(int enable)
{
    if (m_enabled != enable) {
        m_enabled = enable;
        Repaint();
    }
}

void ToolBarButton::SetCheck(int check)
{
    UINT bits = check == 1 ? UINT(Checked) : check == 2 ? UINT(Indeterminate) : 0u;
    if ((m_state & (Checked | Indeterminate)) != bits) {
        // The two low press bits are kept, so a check change during a press does not let the
        // button up.
        m_state = (m_state & 3) | bits;
        Repaint();
    }
}

int ToolBarButton::GetCheck()
{
    UINT bits = m_state & (Checked | Indeterminate);
    if (bits == (Checked | Indeterminate))
        return -1;
    return bits == Checked ? 1 : bits == Indeterminate ? 2 : 0;
}

void ToolBarButton::SetPressed(int pressed)
{
    m_state = (m_state & ~3u) | (pressed ? PressDown : PressUp);
    Repaint();
}

// Posting lets the mouse handling finish before the command runs.
void ToolBarButton::PostCommand(CWnd* target)
{
    if (target && target->m_hWnd)
        ::PostMessage(target->m_hWnd, WM_COMMAND, MAKEWPARAM(m_currentId, 1), 0);
}

int ToolBarButton::OnLButtonDown(UINT, int, int)
{
    if (!m_enabled || !m_bar)
        return 0;
    m_bar->CaptureItem(this);
    SetPressed(1);
    return 1;
}

int ToolBarButton::OnMouseMove(UINT, int x, int y)
{
    if (!m_bar || m_bar->GetCapturedItem() != this)
        return 0;
    CRect rect;
    GetRect(rect);
    bool inside = rect.PtInRect(CPoint(x, y));
    // Repaints only when the pointer crosses the button's edge.
    if (inside != IsPressed())
        SetPressed(inside);
    return 1;
}

int ToolBarButton::OnLButtonUp(UINT, int, int)
{
    if (!m_bar || m_bar->GetCapturedItem() != this)
        return 0;
    // The capture goes first; a button dragged off before the release is already up and posts
    // nothing.
    m_bar->ReleaseItemCapture();
    if (IsPressed()) {
        // The bar passes the command on to its owner.
        PostCommand(m_bar);
        SetPressed(0);
    }
    return 1;
}

int ToolBarButton::OnPressTrackEnter()
{
    SetPressed(1);
    return 1;
}

// Also called for buttons the pointer is not over: the point then lies outside, so they are only
// let up and post nothing.
int ToolBarButton::OnPressTrackRelease(UINT, int x, int y)
{
    CRect rect;
    GetRect(rect);
    if (m_bar && rect.PtInRect(CPoint(x, y))) {
        if (IsPressed())
            PostCommand(m_bar->GetOwner());
        return 1;
    }
    SetPressed(0);
    return 1;
}

ToolBarItem* CreateToolBarButton()
{
    return new (std::nothrow) ToolBarButton;
}
