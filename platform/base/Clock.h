// The one clock of the platform. Everything that reads time (GetTickCount, timers, sound buffer
// completion, GetLocalTime) reads the installed ClockSource; the headless backend installs a
// virtual clock that tests advance.
#pragma once

#include "platform/base/WinTypes.h"

DWORD GetTickCount();
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTime(LPSYSTEMTIME time);
void Sleep(DWORD milliseconds);
