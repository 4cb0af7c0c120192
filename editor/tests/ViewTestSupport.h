// Test support for the script view: a frame window on the virtual screen holding one script view
// of a document filled from lines, with the view focused; input through the headless backend;
// pictures of the view's client area; what waits to be painted.
#pragma once

#include <string>
#include <vector>

#include "EditorTestSupport.h"

#include "editor/WMacEdView.h"
#include "platform/testing/Testing.h"

#include <ostream>

inline void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline void PrintTo(const CPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace editor_test {

class ViewTest : public EditorTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Destroys the frame and deletes the document.
    void CloseViews();
    // A frame whose view's client area is width x height, showing the lines.
    void Open(const std::vector<std::string>& lines, int width = 320, int height = 160);
    void Pump();
    // Keys as words: Left Right Up Down Home End PgUp PgDn Del Enter Tab BkSp, prefixed by S- for
    // Shift and C- for Ctrl; a word in double quotes types its characters; Ins, Undo, Redo,
    // SelectAll, Comment, Uncomment, Breakpoint and Delete are the view's commands.
    void Keys(const std::string& sequence);
    // A mouse message at a point of the view's client area.
    void Mouse(UINT message, int x, int y, WPARAM keys = 0);
    platform::snapshot::Image Picture();
    // The box around what waits to be painted, after the pending paints were validated.
    CRect PendingPaint() const;
    void ValidateAll();
    // The view's text, lines joined by '|'.
    std::string Text() const;

    // The frame Open makes: a CFrameWnd or a class derived from it.
    CRuntimeClass* m_pFrameClass = RUNTIME_CLASS(CFrameWnd);
    WMacEdDoc* m_pDoc = nullptr;
    CFrameWnd* m_pFrame = nullptr;
    WMacEdView* m_pView = nullptr;
};

} // namespace editor_test
