// Temporary files: the host's temporary directory and unique names in a directory.
#pragma once

#include "platform/base/WinTypes.h"

// The host's temporary directory ($TMPDIR, else /tmp) as a Windows path with a trailing
// backslash; a buffer too small answers the size needed, terminator included.
DWORD GetTempPathA(DWORD size, LPSTR buffer);
#define GetTempPath GetTempPathA

// Writes "<path>\<prefix><hex>.TMP" into name (MAX_PATH characters), with up to three characters
// of the prefix and the unique number in upper-case hexadecimal. With unique 0 the number starts
// from the clock and steps on until an exclusive create makes a new empty file (names are unique
// without regard to case); the file is left closed. Any other unique value only forms the name.
// Answers the number used, 0 on failure (ERROR_DIRECTORY for a path that is no directory).
UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR name);
#define GetTempFileName GetTempFileNameA
