// The framework's dockable toolbar: a control bar holding an ordered array of items laid out in
// wrapping rows, docked on any side of its host frame or floating in a mini frame, dragged between
// them by a modal capture loop with an xor frame, and carrying the fields "bars.cfg" keeps.
#pragma once

#include <functional>
#include <vector>

#include "platform/framework.h"
#include "uiframework/ToolBarLayout.h"

class ToolBarItem;

class WTovikToolBar : public CControlBar {
    DECLARE_DYNAMIC(WTovikToolBar)
public:
    WTovikToolBar();
    ~WTovikToolBar() override;

    // A child of the frame (class "AfxControlBar", empty rectangle), entered in the frame's
    // toolbar list, owned by the list's owner. 0 when the window cannot be made.
    using CControlBar::Create;
    virtual int Create(CFrameWnd* frame, int barId, DWORD style, UINT controlId);
    // 0 and no change when another bar of the frame has the id.
    int SetBarId(int barId);
    int GetBarId() const { return m_barId; }

    // Items.
    ToolBarItem* InsertItem(int index, UINT commandId, CArchive* archive);
    void CreateItemsFromIds(const UINT* ids, int count);
    void CreateItemsFromArchive(CArchive& archive, int count);
    void ClearItems();
    int ResetToDefault();
    // Switches items to their horizontal (1) or vertical (0) variants after a change of position.
    void SetOrientation(int horizontal, BOOL force);
    ToolBarItem* ItemFromPoint(int x, int y);
    int IndexOfItem(ToolBarItem* item);
    void CaptureItem(ToolBarItem* item);
    void ReleaseItemCapture();
    ToolBarItem* GetCapturedItem() const { return m_capturedItem; }
    const std::vector<ToolBarItem*>& Items() const { return m_items; }

    // Row layout and sizes.
    int LayoutRow(int continueRow, int& next, CRect& row, BOOL place, int position);
    void LayoutRows(CRect& rect, BOOL place, int position);
    CSize CalcSize(int position);
    void RecalcSizes();
    void SetWrapWidth(int width);
    void SetButtonSize(int size);
    int GetButtonSize() const { return m_buttonSize; }
    void FitToHeight(CRect& rect);
    void FitToWidth(CRect& rect);

    // Placement.
    int SetPosition(UINT dockId);
    void RememberPlacement();
    int GetPosition() const { return m_position; }
    int GetPreviousPosition() const { return m_previousPosition; }
    void SetPreviousPosition(int position) { m_previousPosition = position; }

    // The bar drag.
    virtual void BeginBarDrag(int x, int y);
    int BarDragLoop();
    virtual void EndBarDrag();
    virtual void MoveBarDrag(int x, int y);
    virtual void CancelBarDrag();
    int DragTargetFromPoint();
    void DrawDragFrame(BOOL erase);
    void ToggleDockFloat();

    // The bars context menu at a screen point: the frame's bars (at most 15) to show or hide, and
    // the labels of string 21764 that open the toolbars dialog. The caller destroys the menu.
    HMENU BuildBarsMenu();
    // Applies a choice of that menu: 1 asks for the toolbars dialog (answers 1); a bar's item shows
    // or hides it.
    int ApplyBarsMenuChoice(HMENU menu, UINT choice);

    // Customization: insertion places, copies and removal of items, and the Alt-drag of an item
    // within a bar or to another one (ToolBarCustomize.cpp).
    ToolBarItem* InsertPositionFromPoint(int x, int y, BOOL* aboveRow);
    void NeighboursAtPoint(int x, int y, ToolBarItem** previous, ToolBarItem** next);
    void InsertIndexFromPoint(int x, int y, int* previous, int* next);
    void NeighboursOfItem(ToolBarItem* item, ToolBarItem** previous, ToolBarItem** next);
    void GetItemArea(CRect& rect);
    CSize GetButtonExtent() const;
    BOOL IsSingleColumn();
    ToolBarItem* CopyItem(int index, ToolBarItem* source);
    void RemoveItem(ToolBarItem* item);
    void BeginItemDrag(CPoint screen);
    void ToggleSeparator(BOOL towardsEnd, ToolBarItem* item);

    // A press that follows the pointer across buttons (ToolBarCustomize.cpp).
    virtual void BeginPressTracking(UINT nFlags, int x, int y);
    virtual void PressTrackRelease(UINT nFlags, int x, int y);
    virtual void PressTrackMove(UINT nFlags, int x, int y);
    virtual void EndPressTracking();
    virtual int PressTrackLoop();
    BOOL m_trackingActive = FALSE;
    // The flyout timer 913 runs, and the button whose flyout opens when it fires (Flyout.cpp).
    int m_flyoutTimer = 0;
    ToolBarItem* m_pendingFlyout = nullptr;

    // Tooltips and status prompts (ToolBarToolTips.cpp).
    BOOL PreTranslateMessage(MSG* pMsg) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;

    // Fields kept by the configuration file and the dock layout.
    int m_listedWhenVisible = 0;
    int m_builtIn = 0;
    int m_locked = 0;
    int m_pressTracking = 0;
    CFrameWnd* m_frame = nullptr;
    int m_wrapWidth = 0x7FFFFFFF;
    CRect m_dockedRect;
    CPoint m_floatingPoint { 100, 100 };
    CSize m_floatingSize { 300, 60 };
    CSize m_horizontalSize { 300, 30 };
    CSize m_verticalSize { 30, 150 };
    int m_visibleToRestore = 1;
    // Loaded placement, consumed by the dock layout.
    UINT m_loadedDockId = 0;
    int m_loadedPreviousPosition = 0;
    CRect m_loadedRect;
    CPoint m_loadedPoint;

protected:
    std::vector<LayoutCell> Cells();
    void ApplyCells(const std::vector<LayoutCell>& cells);
    void PlaceItemsInClient();
    // The item a mouse message goes to: the captured one, else the enabled one under the point.
    ToolBarItem* MouseTarget(CPoint point);

    afx_msg void OnWindowPosChanged(WINDOWPOS* lpWndPos);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpWndPos);
    afx_msg LRESULT OnEraseBkgndMessage(WPARAM, LPARAM);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnHelpHitTestMessage(WPARAM, LPARAM);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

    // The item drag (ToolBarCustomize.cpp).
    int ItemDragLoop();
    void MoveItemDrag(CPoint screen);
    void DropItem(CPoint screen);
    void EndItemDrag();
    HCURSOR SetDragCursor(CPoint screen);
    void ReplaceMarker(CRect& drawn, const CRect& wanted);
    CRect MarkerFor(WTovikToolBar* target, ToolBarItem* item);

    int m_barId = 0;
    int m_buttonSize = 0;
    int m_position = PosTop;
    int m_previousPosition = PosFloating;
    std::vector<ToolBarItem*> m_items;
    ToolBarItem* m_capturedItem = nullptr;

    // Drag state.
    BOOL m_dragging = FALSE;
    HDC m_dragDC = nullptr;
    BOOL m_startSquare = FALSE;
    CPoint m_dragStart;
    CPoint m_dragLast;
    CRect m_lastFrame;
    CSize m_lastBorders;
    BOOL m_lastDithered = FALSE;
    int m_ctrl = 0;
    CRect m_dragHorizontal;
    CRect m_dragVertical;
    CRect m_dragFloating;
    CRect m_savedClip;
    int m_dragTarget = PosTop;

    // Item drag state.
    BOOL m_customizing = FALSE;
    BOOL m_copy = FALSE;
    ToolBarItem* m_draggedItem = nullptr;
    CPoint m_itemDragStart;
    CPoint m_itemDragLast;
    CRect m_itemOutline;
    CRect m_markers[2];
    HCURSOR m_cursorBefore = nullptr;
    BOOL m_desktopLocked = FALSE;
};

// The screen point of a mouse message taken by a capture loop (client or non-client message).
CPoint LoopPoint(const MSG& msg);

// What a drag loop asks of the bar it drags, or whose button it drags.
struct BarDragSteps {
    std::function<void(CPoint)> move; // the mouse moved, in screen coordinates
    std::function<void(bool, CPoint)> control; // Ctrl went down (true) or up, at the key message's point
    std::function<void(CPoint)> drop; // at the release, in screen coordinates
    std::function<void()> cancel;
};

// The modal loop of a bar's or a button's drag under the capture of `bar`, the cursor held inside
// the work area (the clip before it kept in `savedClip`): Escape, a right click or a lost capture
// cancel, the left button's release drops. 1 when dropped, 0 otherwise.
int RunBarDragLoop(HWND bar, RECT& savedClip, const BarDragSteps& steps);

// Removes a bar that is not built-in from its frame's list and destroys it; 0 for a built-in bar.
int DeleteToolBar(WTovikToolBar* bar);
