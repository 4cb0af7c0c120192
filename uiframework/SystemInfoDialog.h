// The system information dialog, opened from the about box: facts about this computer in five
// categories shown one at a time in a list, and the report "sysinfo.txt" of all five in the
// configuration directory, written on request.
#pragma once

#include <string>

#include "platform/win32.h"

// Runs the dialog modally over the parent; the parent hears message 20624 with the user value when
// it opens and with 0 when it closes. Always 1.
int ShowSystemInfo(HWND parent, BOOL use3D, LPARAM userValue);

// Where the report goes: the configuration directory followed by "sysinfo.txt".
std::string SystemInfoReportPath();
