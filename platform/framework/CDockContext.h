// The mouse drag of a control bar: a dithered frame follows the pointer (drawn on the screen under
// the desktop update lock), showing the bar docked when it touches a dock bar of its frame and
// floating elsewhere; the release docks or floats the bar there. Esc, the right button or losing
// the capture cancel the drag. A double click toggles between docked and floating.
#pragma once

#include "platform/framework/Geometry.h"

class CControlBar;
class CDockBar;
class CDC;

class CDockContext {
public:
    explicit CDockContext(CControlBar* pBar);
    virtual ~CDockContext() = default;
    // Runs the drag from the screen point; answers after the release or the cancel.
    virtual void StartDrag(CPoint pt);
    // Docks a floating bar where it last was docked, or floats a docked bar where it last floated.
    virtual void ToggleDocking();

    CControlBar* m_pBar;
    UINT m_uMRUDockID = 0;
    CRect m_rectMRUDockPos;
    CPoint m_ptMRUFloatPos { 100, 100 };
    // The docked and floating rectangles of the drag in progress.
    CRect m_rectDragHorz;
    CRect m_rectDragVert;
    CRect m_rectFrameDragHorz;
    BOOL m_bDragging = FALSE;

protected:
    // The dock bar the rectangle touches, or null (floating).
    CDockBar* DockBarAt(const CRect& rect, BOOL& bHorz) const;
    void Remember();
};
