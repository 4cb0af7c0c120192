// The spin-arrow pair of the number box: an up arrow, a middle strip and a down arrow. Holding an
// arrow sends the owner WM_VSCROLL line steps at once, after 500 ms and then every 100 ms (timer 1 of
// the control); dragging the strip sends one step per half strip height. The state lives in the
// calling control, which routes its mouse, timer and paint messages here.
#pragma once

#include "platform/base/WinTypes.h"

constexpr UINT_PTR SpinArrowsTimerId = 1;

struct SpinArrowsState {
    RECT up;
    RECT middle;
    RECT down;
    int which = -1; // the pressed arrow: 0 up, 1 down, -1 none
    BOOL drawnPressed = FALSE; // whether the pressed arrow shows pressed (the pointer was on it)
    UINT interval = 0; // timer 1's repeat: 0, 500, then 100 ms
    BOOL dragging = FALSE; // the middle strip is being dragged
    POINT dragStart {};
    int dragStep = 0; // steps of half the strip's height since the drag started
    BOOL endScrollAfterDragStep = FALSE; // the control asks for SB_ENDSCROLL after each drag step
};

// The three parts of the control rectangle, whose bottom is reduced by one first; the parts share
// their edge rows.
void SpinArrowsLayout(RECT* control, RECT* up, RECT* middle, RECT* down);
// Lays out the state's parts, starts a press of an arrow or a drag of the strip and captures the mouse.
void SpinArrowsMouseDown(HWND control, POINT point, const RECT* controlRect, SpinArrowsState* state);
// Timer 1 while the control holds the capture: redraws the arrow as the pointer enters or leaves it
// and, while on it, sends the owner one line step.
void SpinArrowsTimer(HWND control, HWND owner, UINT_PTR timerId, SpinArrowsState* state);
// Drag steps to the owner and the cursor over the parts.
void SpinArrowsMouseMove(HWND control, HWND owner, POINT point, SpinArrowsState* state);
// Ends the press or drag: releases the capture, stops timer 1, sends SB_ENDSCROLL and repaints.
void SpinArrowsMouseUp(HWND control, HWND owner, SpinArrowsState* state);
// The arrows and the strip, in the enabled or disabled look.
void SpinArrowsPaint(HWND control, const RECT* controlRect);
