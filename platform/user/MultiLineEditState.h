// The state of a multi-line edit control and what draws and scrolls it: the font's measures,
// the lines shown, the scroll bars, the caret's place and the painting.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/text/TabbedText.h"
#include "platform/text/TabbedTextInternal.h"
#include "platform/user/EditShared.h"
#include "platform/user/EditText.h"
#include "platform/user/UserTypes.h"

namespace platform::multiedit {

constexpr int Margin = 1;

LONG StyleOf(HWND window);
bool ReadOnly(HWND window);

struct MultiEditState : edit::EditCore {
    EditText text;
    int top = 0; // the first line shown
    int left = 0; // pixels scrolled off to the left
    int goalX = -1; // the caret's x kept while it moves up and down
    HFONT font = nullptr;

    static MultiEditState* Create(HWND window, const CREATESTRUCT* cs);
    static void FontChanged(HWND window, MultiEditState& s, bool redraw);
    static LRESULT Handle(HWND window, MultiEditState& s, UINT message, WPARAM wParam, LPARAM lParam);
};

// The control's font in a DC of the control: line height, widths with tabs, and hit testing.
class Measure {
public:
    Measure(HWND window, HFONT font);
    ~Measure();
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;

    int Height() const { return m_height; }
    int Average() const { return m_average; }
    const TabStops& Tabs() const { return *m_tabs; }
    int Width(std::string_view text) const
    {
        return int(TabbedWidth(m_dc, text.data(), int(text.size()), &*m_tabs));
    }
    // The character boundary of the line nearest to x (in text pixels).
    size_t Nearest(std::string_view line, int x) const;

private:
    HWND m_window;
    HDC m_dc;
    HGDIOBJ m_old;
    int m_height = 1;
    int m_average = 1;
    std::optional<TabStops> m_tabs;
};

RECT TextArea(HWND window);
int VisibleLines(HWND window, const Measure& m);
int LargestTop(HWND window, const MultiEditState& s, const Measure& m);
int WidestLine(const MultiEditState& s, const Measure& m);
void UpdateScrollBars(HWND window, const MultiEditState& s, const Measure& m);
int CaretX(const MultiEditState& s, const Measure& m);
void PlaceCaret(HWND window, const MultiEditState& s, const Measure& m);
// Scrolls to (top, left) within bounds; answers whether anything moved.
bool ScrollTo(HWND window, MultiEditState& s, const Measure& m, int top, int left);
// Brings the caret into view (a third of the width at a time sideways); answers which ways
// the text scrolled.
std::pair<bool, bool> ShowCaretLine(HWND window, MultiEditState& s, const Measure& m);
void Refresh(HWND window, MultiEditState& s, const Measure& m);
// A user's move or edit shows the caret and tells the parent of a scroll it caused.
void FollowCaret(HWND window, MultiEditState& s, const Measure& m);
// The position at client point (x, y); lines above or below the text clamp to its ends.
size_t IndexAt(const MultiEditState& s, const Measure& m, int x, int y);
void OnScroll(HWND window, MultiEditState& s, int bar, WPARAM wParam);
void Paint(HWND window, MultiEditState& s);

} // namespace platform::multiedit
