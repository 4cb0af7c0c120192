// WToolBar: a toolbar over the class library's CToolBar that moves itself between the frame's dock
// bars and a floating frame by its own drag loop (an xor frame on the screen, targets by dock id),
// remembering where it last docked and floated, and answering its sizes for its fixed layout.
#pragma once

#include "platform/framework.h"

class WToolBar : public CToolBar {
    DECLARE_DYNAMIC(WToolBar)
public:
    WToolBar() = default;
    // A bar of the frame; the frame docks and floats it.
    BOOL Create(CFrameWnd* frame, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);

    // Docks at the dock id (0: the one remembered) and screen rectangle (null: none).
    virtual void DockAt(UINT dockId, const RECT* rect);
    // Floats at the point remembered.
    virtual void FloatAgain(DWORD alignment);
    // Floats at the screen point, remembering it.
    virtual void FloatAt(int x, int y, DWORD alignment);
    virtual void BeginDrag(int x, int y);
    virtual void EndDrag();
    virtual void MoveDrag(int x, int y);
    virtual void CancelDrag();
    virtual BOOL CanDock() const { return TRUE; }
    virtual BOOL CanFloat() const { return TRUE; }
    virtual CSize GetFloatingSize(BOOL horizontal);
    virtual CSize GetHorizontalSize();
    virtual CSize GetVerticalSize();
    // Adjusts a floating frame's client rectangle while it is sized, and gets the final one; as it
    // stands the rectangle is kept.
    virtual void AdjustSizingRect(CRect& client);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // The dock id the drag would drop on for the pointer (AFX_IDW_DOCKBAR_FLOAT when none).
    UINT DragTargetFromPoint();

    CFrameWnd* m_frame = nullptr;
    UINT m_dockId = 0;
    CRect m_dockedRect;
    CPoint m_floatPoint { 0, 0 };
    // Shows of a floating frame are dropped until the bar's first float has placed it.
    BOOL m_suppressShow = TRUE;
    BOOL m_dragging = FALSE;

protected:
    int DragLoop();
    void DrawDragFrame(BOOL erase);
    UINT CurrentDockId() const;
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    HDC m_dragDC = nullptr;
    BOOL m_startSquare = FALSE;
    int m_ctrl = 0;
    CPoint m_dragStart, m_dragLast;
    CRect m_lastFrame;
    CSize m_lastBorders;
    BOOL m_lastDithered = FALSE;
    CRect m_dragFloating;
    CRect m_savedClip;
    UINT m_dragTarget = 0;
};
