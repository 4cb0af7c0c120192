// The frame bases a host's main frame derives from, which make it a home for the framework's
// toolbars: docking and floating a bar through one pair of entry points, the dock bar of a side,
// and the bars' visibility kept across print preview and until the frame is first shown.
#pragma once

#include "platform/framework.h"

class WTovikMDIFrameWnd : public CMDIFrameWnd {
    DECLARE_DYNCREATE(WTovikMDIFrameWnd)
public:
    WTovikMDIFrameWnd();
    ~WTovikMDIFrameWnd() override;
    // The class library's docking for the sides in the style; the floating-frame class becomes
    // WFloatFrame.
    void EnableDocking(DWORD dockStyle);
    void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) override;

    int m_firstShowRestore = 1;

protected:
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpWndPos);
    DECLARE_MESSAGE_MAP()
};

class WTovikSDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(WTovikSDIFrameWnd)
public:
    void EnableDocking(DWORD dockStyle);
    int m_firstShowRestore = 1;

protected:
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpWndPos);
    DECLARE_MESSAGE_MAP()
};

class WTovikOleCntrFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(WTovikOleCntrFrameWnd)
};

// The application's main window as a frame, or null.
CFrameWnd* GetToolBarHostFrame();
// Frames of the toolbar-hosting kinds dock the bar at the dock bar id (and screen rectangle, or
// none); other frames are left alone.
void DockToolBarInFrame(CFrameWnd* frame, CControlBar* bar, UINT dockId, LPCRECT rect);
// Floats the bar with its floating frame's top-left at (x, y); a bar floating alone in a frame
// whose alignment shares a bit with the style only moves that frame.
void FloatToolBarInFrame(CFrameWnd* frame, CControlBar* bar, int x, int y, DWORD style);
// The dock bar of a position code 2 to 5; null for others.
CDockBar* GetDockBar(CFrameWnd* frame, int position);
// Mode 1 stores each bar's visibility as its visibility to restore; any other mode applies it.
void SaveRestoreBarVisibility(int mode, CFrameWnd* frame);
