// Drive and system helpers of the shared library.
#pragma once

#include "platform/base/WinTypes.h"

// "X:\" for a letter; an empty string for any other character.
void DriveRootFromLetter(int character, LPSTR out);

// Free bytes on the drive of the path, or of the current drive for a null or empty path; 0 when
// the drive cannot tell. The drive letter out (when given) receives the path's first character,
// or that of the current directory.
ULONGLONG GetDiskFreeBytes(LPCSTR path, LPSTR driveLetterOut);

// The kind of drive number n (0 = A): 1 removable, 2 fixed, 3 network, 4 CD-ROM, 6 RAM disk,
// otherwise 0.
int GetDriveKind(int driveNumber);

// 1 on Windows 95, on Windows NT newer than 3.51 and when the version cannot be read; else 0.
int IsNewShellSystem();
