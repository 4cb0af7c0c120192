// The platform's own side of Input.h, for its areas and its tests only; clients use the API
// that Input.h declares.
#pragma once

#include "platform/user/Input.h"

namespace platform {

struct Window;

// Input from a backend. Mouse messages are WM_MOUSEMOVE, WM_xBUTTONDOWN/UP and WM_MOUSEWHEEL
// (the delta in the high word of keys) at a screen point; key messages carry the virtual key.
void InjectKey(UINT vk, bool down);
void InjectChar(char c);
void InjectMouse(UINT message, POINT screen, WPARAM keys);
POINT CursorPosition();
// The window a screen point falls on (WM_NCHITTEST asked; HTTRANSPARENT passes beneath),
// and the hit-test code it gave.
Window* WindowUnderPoint(POINT screen, int& hit);
// Key state follows retrieved key and button messages.
void NoteRetrieved(const MSG& msg);
// A mouse message queued before a window took the capture goes to the capturing window when it is
// taken, as a client message at the same screen point.
void RouteToCapture(MSG& msg);
// The character a key gives with the current shift state, or 0.
char CharacterForKey(UINT vk, bool shift, bool capsLock, bool control);
// A disabled window loses the focus and the capture.
void WindowDisabled(Window& window);
void ForgetInputWindow(Window& window);

} // namespace platform
