// The frame set-up the framework's test application and the frame tests share: a plain coloured
// bar of a fixed size, the main frame's status bar and its three bars, a document window's two
// split views and their backgrounds, and the main frame's first showing.
#pragma once

#include "FrameTestIds.h"

#include "platform/framework.h"

namespace frame_setup {

// A bar of a fixed size and colour that starts its dock drag when pressed.
class PlainBar : public CControlBar {
public:
    PlainBar(CSize horz, COLORREF color)
        : m_horz(horz)
        , m_color(color)
    {
    }
    using CControlBar::Create;
    BOOL Create(CFrameWnd* pFrame, UINT nID, LPCTSTR title, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override { }
    void DoPaint(CDC* pDC) override;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
    CSize m_horz;
    COLORREF m_color;
};

struct BarLook {
    const char* title;
    CSize size;
    COLORREF color;
};
// "One", "Two" and "Three", with the ids ID_TEST_BAR_ONE and on.
extern const BarLook MainBars[3];

// The status bar (caps and num indicators) and docking on every side.
bool CreateStatusBarAndDocking(CFrameWnd* frame, CStatusBar& status);

// The status bar, docking and the three bars, each able to dock anywhere and not yet docked.
template <typename Bar> bool CreateMainBars(CFrameWnd* frame, CStatusBar& status, Bar* (&bars)[3])
{
    if (!CreateStatusBarAndDocking(frame, status))
        return false;
    for (int i = 0; i < 3; ++i) {
        bars[i] = new Bar(MainBars[i].size, MainBars[i].color);
        if (!bars[i]->Create(frame, ID_TEST_BAR_ONE + UINT(i), MainBars[i].title))
            return false;
        bars[i]->EnableDocking(CBRS_ALIGN_ANY);
    }
    return true;
}

// A document window's client: a static splitter of two views of the context's class side by side.
bool CreateSplitViews(CSplitterWnd& splitter, CWnd* parent, CCreateContext* context);
// A view's background: light yellow in the left pane, light blue in the right one.
void PaintPaneBackground(CView* view, CDC* dc);
// Loads the main frame from its resources and shows it at (0, 0, 640, 480), painted.
BOOL LoadAndShowMainFrame(CFrameWnd* frame, UINT resourceId);

} // namespace frame_setup
