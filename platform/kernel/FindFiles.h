// Directory searches with the platform's wildcards, without regard to case: '*' matches any run
// of characters, '?' one character (or none at a dot or the end of the name), "*.*" every name,
// a '*' before a dot stops at the name's last dot (so "*." matches names without a dot), and a dot
// before a wildcard or the end also matches the end of a name ("README.*" finds "README").
// Entries come in name order, without regard to case; "." and ".." appear except at a drive root.
#pragma once

#include "platform/base/WinTypes.h"

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime; // the host keeps no creation time: the last write time
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14]; // always empty: there are no short names
};
typedef WIN32_FIND_DATAA WIN32_FIND_DATA;
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATA;

// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches, ERROR_PATH_NOT_FOUND when
// the directory is missing.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
#define FindFirstFile FindFirstFileA
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data);
#define FindNextFile FindNextFileA
BOOL FindClose(HANDLE search);
