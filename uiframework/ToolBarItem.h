// Toolbar items: plain objects (not windows) in a toolbar's item array that the bar routes mouse
// messages, command states, drawing and text queries to. The base class used by itself is a
// separator; factories make the items the host's button table names.
#pragma once

#include "platform/framework.h"

class WTovikToolBar;

class ToolBarItem {
public:
    ToolBarItem() = default;
    virtual ~ToolBarItem() = default;
    ToolBarItem(const ToolBarItem&) = delete;
    ToolBarItem& operator=(const ToolBarItem&) = delete;

    virtual void Destroy() { delete this; }
    virtual void Init(WTovikToolBar* bar, int orientation, UINT horizontalId, UINT verticalId, UINT imageRow,
        UINT imageColumn, int x, int y);
    virtual int WantsSeparators() { return 0; }
    virtual int IsSeparator() { return 1; }
    virtual int AcceptsKeyboard() { return 0; }
    virtual int AcceptsKeyboardAgain() { return 0; }
    virtual UINT GetHelpId() { return m_currentId; }
    virtual UINT GetUpdateId() { return m_currentId; }
    // The prompt before the first newline of the command's string, and the tip after it.
    virtual void GetStatusText(CString& text);
    virtual void GetTipText(CString& text);
    virtual void Draw(CDC*) { }
    virtual void GetRect(CRect& rect);
    virtual void SetPosition(int x, int y);
    virtual void SetOrientation(int horizontal) { m_orientation = horizontal; }
    virtual void SetFont(CFont*) { }
    virtual void Show(int) { }
    virtual void Enable(int) { }
    virtual int IsEnabled() { return 0; }
    virtual void SetCheck(int) { }
    virtual void SetText(LPCTSTR) { }
    virtual void CmdUIExtra(int) { }
    virtual void AfterUpdate() { }
    // Reads or writes the item's own part of its configuration record; 1 on success.
    virtual int ExtraConfigData(CArchive&) { return 1; }
    virtual int OnContextMenu(int, int) { return 0; }
    virtual int OnLButtonDown(UINT, int, int) { return 0; }
    virtual int OnLButtonUp(UINT, int, int) { return 0; }
    virtual int OnLButtonDblClk(UINT, int, int) { return 0; }
    virtual int OnRButtonDown(UINT, int, int) { return 0; }
    virtual int OnRButtonUp(UINT, int, int) { return 0; }
    virtual int OnRButtonDblClk(UINT, int, int) { return 0; }
    virtual int OnMouseMove(UINT, int, int) { return 0; }
    virtual int OnPressTrackEnter() { return 0; }
    virtual int OnPressTrackRelease(UINT, int, int) { return 0; }

    UINT GetCommandId() const { return m_currentId; }
    UINT HorizontalId() const { return m_horizontalId; }
    UINT VerticalId() const { return m_verticalId; }
    WTovikToolBar* Bar() const { return m_bar; }

protected:
    // Invalidates the item's rectangle in its bar, without erasing.
    void Repaint();

    UINT m_currentId = 0;
    UINT m_horizontalId = 0;
    UINT m_verticalId = 0;
    UINT m_imageRow = 0;
    UINT m_imageColumn = 0;
    int m_orientation = 1;
    WTovikToolBar* m_bar = nullptr;
    int m_x = 0;
    int m_y = 0;
    int m_enabled = 0;
};

// The size of a separator, and of a button by the bar's button size (0, 1, 2).
constexpr SIZE SeparatorExtent { 7, 21 };
SIZE ButtonExtent(int buttonSize);

ToolBarItem* CreateToolBarItem();
