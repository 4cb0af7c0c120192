// Test support: scripted answers to modal dialogs. The action runs once the next top-level dialog
// the thread makes is open and its modal loop is running, with the dialog's window; actions queued
// for several dialogs run in order, one per dialog.
#pragma once

#include <functional>

#include "platform/win32.h"

namespace platform::testing {

void WhenDialogOpens(std::function<void(HWND)> action);
// Drops the actions not yet run.
void ForgetDialogActions();
// Dispatches what is waiting for the dialog, through its keyboard interface.
void PumpDialog(HWND dialog);
// Keys (virtual key codes) and typed text for the focus window of the dialog.
void PressKey(HWND dialog, UINT vk);
void TypeText(HWND dialog, const char* text);

} // namespace platform::testing
