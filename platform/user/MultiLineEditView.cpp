/*
 * Turns text positions of a multi-line edit control into pixels and back, and scrolls and paints
 * the text. Both directions measure line prefixes with the control's font and tab stops, then
 * count in Margin and the scroll offsets, s.top in lines and s.left in pixels. Caret moves come in
 * through FollowCaret and scroll bar messages through OnScroll; both end in ScrollTo, which stores
 * the offsets before it updates the bars, the caret and the window. A Measure holds a DC for as
 * long as it lives, so one is built per operation and passed down.
 */
#include <algorithm>

#include "platform/base/Rect.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Rects.h"
#include "platform/raster/SystemColors.h"
#include "platform/text/TabbedTextInternal.h"
#include "platform/text/TextMetrics.h"
#include "platform/user/Carets.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/Controls.h"
#include "platform/user/Focus.h"
#include "platform/user/Messages.h"
#include "platform/user/MultiLineEditState.h"
#include "platform/user/Painting.h"
#include "platform/user/ScrollBars.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTree.h"

namespace platform::multiedit {

Measure::Measure(HWND window, HFONT font)
    : m_window(window)
    , m_dc(GetDC(window))
{
    // The font must be selected before the metrics are read, because GetTextMetrics reports on the
    // selected font. The old one is kept for the destructor to put back.
    m_old = SelectObject(m_dc, ControlFont(font));
    TEXTMETRICA metrics {};
    GetTextMetrics(m_dc, &metrics);
    // VisibleLines and IndexAt divide by the height, so it must not be zero.
    m_height = std::max(1, int(metrics.tmHeight));
    m_average = std::max(1, int(metrics.tmAveCharWidth));
    // Tab stops are based on 8 average widths, 48 pixels for an average of 6. Paint draws with
    // these same tabs, which keeps the caret and the highlight lined up with the text.
    m_tabs.emplace(8 * m_average, 0, nullptr, 0);
}

Measure::~Measure()
{
    SelectObject(m_dc, m_old);
    ReleaseDC(m_window, m_dc);
}

// Finds the character boundary closest to x by comparing it with the middle of each character.
// With two characters 10 wide, x = 4 gives 0, x = 5 gives 1 and x = 15 gives 2. Whole prefixes are
// measured because a tab's width depends on where it starts. An empty line gives 0.
size_t Measure::Nearest(std::string_view line, int x) const
{
    int previous = 0;
    for (size_t i = 1; i <= line.size(); ++i) {
        int w = Width(line.substr(0, i));
        if (x < (previous + w) / 2)
            return i - 1;
        previous = w;
    }
    return line.size();
}

LONG StyleOf(HWND window)
{
    return GetWindowLong(window, GWL_STYLE);
}

bool ReadOnly(HWND window)
{
    return StyleOf(window) & ES_READONLY;
}

RECT TextArea(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    // The maximum keeps the rectangle from turning inside out when the client area is smaller than
    // two margins.
    return RECT { Margin, Margin, std::max<LONG>(Margin, client.right - Margin),
        std::max<LONG>(Margin, client.bottom - Margin) };
}

int VisibleLines(HWND window, const Measure& m)
{
    RECT area = TextArea(window);
    // A partly visible line does not count: 100 pixels at height 16 give 6 lines. The minimum of 1
    // keeps paging and caret scrolling working in a tiny window.
    return std::max(1, int(area.bottom - area.top) / m.Height());
}

int LargestTop(HWND window, const MultiEditState& s, const Measure& m)
{
    return std::max(0, s.text.LineCount() - VisibleLines(window, m));
}

// Measures the whole text, so its cost grows with the number of lines; UpdateScrollBars pays it on
// each call for a window with WS_HSCROLL.
int WidestLine(const MultiEditState& s, const Measure& m)
{
    int widest = 0;
    for (int line = 0; line < s.text.LineCount(); ++line)
        widest = std::max(widest, m.Width(s.text.Line(line)));
    return widest;
}

void UpdateScrollBars(HWND window, const MultiEditState& s, const Measure& m)
{
    LONG style = StyleOf(window);
    if (style & WS_VSCROLL) {
        // The range ends at the last line's index and the page is the visible line count, so the
        // furthest thumb position equals LargestTop: 10 lines with 4 visible give 9 - 4 + 1 = 6.
        SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, s.text.LineCount() - 1,
            UINT(VisibleLines(window, m)), s.top, 0 };
        SetScrollInfo(window, SB_VERT, &info, TRUE);
    }
    if (style & WS_HSCROLL) {
        RECT area = TextArea(window);
        SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, WidestLine(s, m),
            UINT(std::max<LONG>(1, area.right - area.left)), s.left, 0 };
        SetScrollInfo(window, SB_HORZ, &info, TRUE);
    }
}

int CaretX(const MultiEditState& s, const Measure& m)
{
    int line = s.text.LineOf(s.caret);
    return m.Width(s.text.Line(line).substr(0, s.caret - s.text.LineStart(line)));
}

void PlaceCaret(HWND window, const MultiEditState& s, const Measure& m)
{
    // The caret is shared between windows, so an edit without the focus must not move it.
    if (GetFocus() != window)
        return;
    int line = s.text.LineOf(s.caret);
    SetCaretPos(Margin + CaretX(s, m) - s.left, Margin + (line - s.top) * m.Height());
}

// Scrolls to (top, left) within bounds; answers whether anything moved.
bool ScrollTo(HWND window, MultiEditState& s, const Measure& m, int top, int left)
{
    top = std::clamp(top, 0, LargestTop(window, s, m));
    // Only zero bounds left here; an upper limit is up to the caller, and OnScroll uses the widest
    // line.
    left = std::max(0, left);
    if (top == s.top && left == s.left)
        return false;
    s.top = top;
    s.left = left;
    UpdateScrollBars(window, s, m);
    PlaceCaret(window, s, m);
    InvalidateRect(window, nullptr, TRUE);
    return true;
}

// Brings the caret into view (a third of the width at a time sideways); answers which ways
// the text scrolled.
std::pair<bool, bool> ShowCaretLine(HWND window, MultiEditState& s, const Measure& m)
{
    int line = s.text.LineOf(s.caret);
    int visible = VisibleLines(window, m);
    int top = s.top;
    if (line < top)
        top = line;
    else if (line >= top + visible)
        top = line - visible + 1;
    RECT area = TextArea(window);
    int width = std::max<int>(1, area.right - area.left);
    int x = CaretX(s, m);
    int left = s.left;
    // With a width of 300 and left 100, a caret at 500 moves left to 300, which leaves a third of
    // the width free beyond it.
    if (x < left)
        left = std::max(0, x - width / 3);
    else if (x >= left + width)
        left = x - width + width / 3;
    int oldTop = s.top, oldLeft = s.left;
    ScrollTo(window, s, m, top, left);
    // Compares the stored offsets, not the requested ones, since ScrollTo may have clamped top.
    return { s.top != oldTop, s.left != oldLeft };
}

void Refresh(HWND window, MultiEditState& s, const Measure& m)
{
    UpdateScrollBars(window, s, m);
    PlaceCaret(window, s, m);
    InvalidateRect(window, nullptr, TRUE);
}

// A user's move or edit shows the caret and tells the parent of a scroll it caused.
void FollowCaret(HWND window, MultiEditState& s, const Measure& m)
{
    auto [vertical, horizontal] = ShowCaretLine(window, s, m);
    if (vertical)
        NotifyParent(window, EN_VSCROLL);
    if (horizontal)
        NotifyParent(window, EN_HSCROLL);
}

// The position at client point (x, y); lines above or below the text clamp to its ends.
size_t IndexAt(const MultiEditState& s, const Measure& m, int x, int y)
{
    int row = y - Margin;
    // Division rounds toward zero, so rows above the text need their own formula to round down. At
    // height 16, row -1 gives line -1 relative to top and row -17 gives -2; plain division would
    // put -1 on the top line.
    int line = s.top + (row < 0 ? -1 - (-row - 1) / m.Height() : row / m.Height());
    if (line < 0)
        return 0;
    if (line >= s.text.LineCount())
        return s.text.Size();
    return s.text.LineStart(line) + m.Nearest(s.text.Line(line), x - Margin + s.left);
}

void OnScroll(HWND window, MultiEditState& s, int bar, WPARAM wParam)
{
    Measure m(window, s.font);
    bool vertical = bar == SB_VERT;
    RECT area = TextArea(window);
    // A page keeps one line, or one average character width, of the old view on screen.
    int page = vertical ? std::max(1, VisibleLines(window, m) - 1)
                        : std::max(1, int(area.right - area.left) - m.Average());
    int step = vertical ? 1 : m.Average();
    int position = vertical ? s.top : s.left;
    int largest = vertical ? LargestTop(window, s, m) : WidestLine(s, m);
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        position -= step;
        break;
    case SB_LINEDOWN:
        position += step;
        break;
    case SB_PAGEUP:
        position -= page;
        break;
    case SB_PAGEDOWN:
        position += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = int(HIWORD(wParam));
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = largest;
        break;
    // Other codes, such as the end of a scroll, change nothing and notify nobody.
    default:
        return;
    }
    // Steps may overshoot: from top 1, a page up of 5 gives -4, which becomes 0.
    position = std::clamp(position, 0, std::max(0, largest));
    bool moved
        = vertical ? ScrollTo(window, s, m, position, s.left) : ScrollTo(window, s, m, s.top, position);
    if (moved)
        NotifyParent(window, vertical ? EN_VSCROLL : EN_HSCROLL);
}

void Paint(HWND window, MultiEditState& s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    Measure m(window, s.font);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
    bool enabled = IsWindowEnabled(window);
    UINT colorMessage = enabled && !ReadOnly(window) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
    FillRect(dc, &client, ControlBrush(window, window, dc, colorMessage));
    // Gray is set after ControlBrush, which is handed the DC, so that no color chosen there
    // replaces it. The resulting color is read back below to restore it after each highlighted
    // stretch.
    if (!enabled)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    COLORREF textColor = GetTextColor(dc);
    SetBkMode(dc, TRANSPARENT);
    RECT area = TextArea(window);
    bool showSelection = GetFocus() == window || (StyleOf(window) & ES_NOHIDESEL);
    // Goes one line past the full ones so that a cut-off line at the bottom is drawn too; its row
    // is clipped to the text area.
    int last = std::min(s.text.LineCount() - 1, s.top + VisibleLines(window, m));
    for (int line = s.top; line <= last; ++line) {
        int y = Margin + (line - s.top) * m.Height();
        std::string_view text = s.text.Line(line);
        int x = Margin - s.left;
        RECT row { area.left, y, area.right, std::min<LONG>(area.bottom, y + m.Height()) };
        DrawTabbed(dc, x, y, text.data(), int(text.size()), &m.Tabs(), &row);
        size_t lineStart = s.text.LineStart(line), lineEnd = s.text.LineEnd(line);
        // Cuts the selection to this line: for a line at 10 to 20 and a selection of 15 to 30, 15
        // to 20 is highlighted. An empty line gets no highlight.
        size_t from = std::max(s.Start(), lineStart), to = std::min(s.End(), lineEnd);
        if (!showSelection || from >= to)
            continue;
        int left = x + m.Width(text.substr(0, from - lineStart));
        int right = x + m.Width(text.substr(0, to - lineStart));
        RECT box { left, y, right, y + m.Height() };
        IntersectRect(&box, &box, &row);
        FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        // Draws the whole line again, clipped to the highlight, rather than the selected piece
        // alone, so tabs and characters stay exactly where the first pass put them.
        DrawTabbed(dc, x, y, text.data(), int(text.size()), &m.Tabs(), &box);
        SetTextColor(dc, textColor);
    }
    SelectObject(dc, oldFont);
    EndPaint(window, &ps);
}

} // namespace platform::multiedit
