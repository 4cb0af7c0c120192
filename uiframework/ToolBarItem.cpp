/*
 * Implements the basic toolbar item, which takes up a separator's space at a stored position. Init
 * must come first: it ties the item to its bar and picks the current command id from the
 * orientation. Status and tip texts are two halves of one string resource, loaded afresh on each
 * request.
 */
#include "uiframework/ToolBarItem.h"

#include "uiframework/WTovikToolBar.h"

namespace {

// The string of the command: the prompt before the first newline, the tip after it; both empty
// without a newline.
void SplitCommandString(UINT id, CString* status, CString* tip)
{
    CString text;
    if (id == 0 || !text.LoadString(id))
        return;
    // "Open a file\nOpen" gives the status "Open a file" and the tip "Open".
    int newline = text.Find('\n');
    if (newline < 0)
        return;
    if (status)
        *status = text.Left(newline);
    if (tip)
        *tip = text.Mid(newline + 1);
}

} // namespace

SIZE ButtonExtent(int buttonSize)
{
    switch (buttonSize) {
    case 1:
        return { 32, 30 };
    case 2:
        return { 40, 38 };
    default:
        return { 24, 22 };
    }
}

void ToolBarItem::Init(WTovikToolBar* bar, int orientation, UINT horizontalId, UINT verticalId, UINT imageRow,
    UINT imageColumn, int x, int y)
{
    m_bar = bar;
    m_orientation = orientation;
    m_horizontalId = horizontalId;
    m_verticalId = verticalId;
    m_imageRow = imageRow;
    m_imageColumn = imageColumn;
    m_x = x;
    m_y = y;
    m_currentId = orientation == 1 ? horizontalId : verticalId;
    m_enabled = 1;
}

void ToolBarItem::GetStatusText(CString& text)
{
    text.Empty();
    SplitCommandString(GetHelpId(), &text, nullptr);
}

void ToolBarItem::GetTipText(CString& text)
{
    text.Empty();
    SplitCommandString(GetHelpId(), nullptr, &text);
}

void ToolBarItem::GetRect(CRect& rect)
{
    rect.SetRect(m_x, m_y, m_x + SeparatorExtent.cx, m_y + SeparatorExtent.cy);
}

void ToolBarItem::SetPosition(int x, int y)
{
    // Nothing is redrawn here. Repaint covers only the current rectangle, so a visible move needs
    // it before and after.
    m_x = x;
    m_y = y;
}

void ToolBarItem::Repaint()
{
    if (!m_bar || !m_bar->m_hWnd)
        return;
    CRect rect;
    GetRect(rect);
    m_bar->InvalidateRect(&rect, FALSE);
}

ToolBarItem* CreateToolBarItem()
{
    // Gives null instead of throwing when memory runs out.
    return new (std::nothrow) ToolBarItem;
}
