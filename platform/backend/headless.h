// The headless backend's test interface: the virtual clock, scripted input, message-box answers
// and pictures of the virtual screen. Input is queued as the platform queues it; PumpUntilIdle
// (or the program's own message loop) delivers it.
#pragma once

#include <vector>

#include "platform/base/WinTypes.h"

namespace platform::headless {

// Whether the headless backend is the one in use.
bool IsActive();
// Moves the virtual clock by ms, stopping at every timer that falls due on the way to deliver
// what is due (timers, sound buffers, paints); then delivers what is pending.
void AdvanceClock(DWORD ms);
// Key down or up for a virtual key, to the focus window.
void SendKey(UINT vk, bool down);
// A typed character (WM_CHAR) to the focus window.
void SendChar(char c);
// WM_MOUSEMOVE, WM_xBUTTONDOWN/UP or WM_MOUSEWHEEL at screen point (x, y); keys is the MK_
// state (and the wheel delta in its high word).
void SendMouse(UINT message, int x, int y, WPARAM keys = 0);
// Queues the answer of the next message box (IDOK, IDCANCEL, IDYES ...). A box with no answer
// queued takes its default button.
void AnswerMessageBox(int result);
// Writes the virtual screen as a PNG file.
bool SaveScreenPng(const char* path);
// Dispatches everything waiting, paints and due timers included; stops before WM_QUIT.
void PumpUntilIdle();
// The bytes the virtual sound device played since the last call.
std::vector<BYTE> TakePlayedAudio();

} // namespace platform::headless
