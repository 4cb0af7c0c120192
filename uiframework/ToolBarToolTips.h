// Tooltips and status prompts of the toolbars: one program-wide state, guarded by a critical
// section, driven by the bars' mouse and key messages and their timer 0xE000 (600 ms before the
// first tip, 50 ms from one button to the next while tips show, 200 ms between checks).
#pragma once

#include "platform/framework.h"

class WTovikToolBar;

constexpr UINT_PTR ToolTipTimer = 0xE000;

// The hit codes of ToolTipHitTest: a tool (0), no tool at the point (-1), the point off the bar
// (-2), a capture in the bar's program window (-3), that window not in front (-4) or disabled
// (-5), the focus inside the bar (-6).
int ToolTipHitTest(WTovikToolBar* bar, CPoint screen, INT_PTR* toolId);
// The tip and status machinery's answer to a message of the bar at the screen point.
void RelayToolTipEvent(WTovikToolBar* bar, UINT message, CPoint screen);
// Shows the tip and the status prompt of the tool, unless it is the one shown last.
void ShowToolTipFor(WTovikToolBar* bar, CPoint screen, INT_PTR toolId);
// The tip window on the screen, null when none.
HWND ToolTipWindow();
// Hides the tip, resets the status prompt and forgets the last tool, as at start.
void ResetToolTips();
