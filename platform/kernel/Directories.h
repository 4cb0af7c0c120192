// The current directory, full path names, and the Windows and system directories. The Windows
// directory is our own under the user's data directory (platform::WindowsDirectoryHostPath), the
// system directory its "SYSTEM" folder; both are made on demand. Buffer sizes count characters:
// a result that does not fit answers the size needed, terminator included, and writes nothing.
#pragma once

#include "platform/base/WinTypes.h"

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
#define GetCurrentDirectory GetCurrentDirectoryA
BOOL SetCurrentDirectoryA(LPCSTR path);
#define SetCurrentDirectory SetCurrentDirectoryA

// The full path of a possibly relative name, "." and ".." folded; the last component's start goes
// to filePart (NULL when the path ends with a separator).
DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart);
#define GetFullPathName GetFullPathNameA

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
#define GetWindowsDirectory GetWindowsDirectoryA
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
#define GetSystemDirectory GetSystemDirectoryA
