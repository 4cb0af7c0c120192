// Toolbar buttons: bitmap command buttons with pressed, checked, indeterminate and disabled looks,
// which post their command when a press is released over them.
#pragma once

#include "uiframework/ToolBarItem.h"

class ToolBarButton : public ToolBarItem {
public:
    void Init(WTovikToolBar* bar, int orientation, UINT horizontalId, UINT verticalId, UINT imageRow,
        UINT imageColumn, int x, int y) override;
    int IsSeparator() override { return 0; }
    void Draw(CDC* dc) override;
    void GetRect(CRect& rect) override;
    void Enable(int enable) override;
    int IsEnabled() override { return m_enabled; }
    void SetCheck(int check) override;
    int OnLButtonDown(UINT flags, int x, int y) override;
    int OnLButtonUp(UINT flags, int x, int y) override;
    int OnMouseMove(UINT flags, int x, int y) override;
    int OnPressTrackEnter() override;
    int OnPressTrackRelease(UINT flags, int x, int y) override;
    // 0, 1 checked, 2 indeterminate, -1 both bits.
    virtual int GetCheck();
    virtual void SetPressed(int pressed);
    virtual int IsHighlighted() { return 0; }

    // The look flags of the button's state (checked, indeterminate, disabled, pressed).
    UINT LookFlags();
    bool IsPressed() const { return (m_state & 3) == PressDown; }

    enum : UINT { PressUp = 1, PressDown = 2, Checked = 4, Indeterminate = 8 };

protected:
    void PostCommand(CWnd* target);
    UINT m_state = PressUp;
};

ToolBarItem* CreateToolBarButton();
