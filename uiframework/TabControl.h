// The tab control, window class "PLM60_TabCtl": a row of 3D tabs over a framed page that makes a
// dialog's own controls behave as pages, showing and enabling the selected page's controls, hiding
// and disabling the others and keeping their mnemonics from firing. Clicks below the tab row fall
// through to the page controls.
#pragma once

#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

// One tab: its caption (or a bitmap shown instead, for a non-zero id) and its page, either the
// dialog controls with ids first to last or a list of windows with their remembered states.
struct TabItem {
    std::string text;
    WORD bitmapId = 0;
    int firstId = 0;
    int lastId = 0;
    std::vector<HWND> windows;
    std::vector<BOOL> visibleStates;
    std::vector<BOOL> enabledStates;
};

// The control's record. The framework offers no operation to add tabs: a host fills the items and
// sets one of the two modes.
struct TabCtlRecord {
    HINSTANCE instance = nullptr; // where tab bitmaps are loaded from
    HWND window = nullptr;
    HWND parent = nullptr; // receives the notifications and owns the page controls
    RECT tabRow {};
    int tabWidth = 0;
    int tabHeight = 0;
    int current = -1;
    BOOL idRangeMode = FALSE;
    BOOL windowListMode = FALSE;
    HFONT font = nullptr;
    std::vector<TabItem> tabs;
};

// Sent as WM_COMMAND when the selection moves from one tab to another.
constexpr WORD TCN_TABCHANGED = 1;

// The prefix that keeps a hidden page's label or button from reacting to its Alt key.
constexpr char TabMnemonicGuard[] = "&^  ";

// 1 when registered under the instance (with the shared shadow pen), else 0.
BOOL RegisterTabCtlClass(HINSTANCE instance);
BOOL UnregisterTabCtlClass(HINSTANCE instance);

// The record of a tab control window (null for another window).
TabCtlRecord* TabCtlGetRecord(HWND window);
// Selects tab index: shows its page, hides the one it leaves and tells the parent of the change;
// with repaint the tab row is redrawn and the control takes the focus.
void TabCtlSelectTab(TabCtlRecord* record, int index, BOOL repaint);
