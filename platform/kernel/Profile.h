// Profile files: the private-profile functions on any file and the profile functions on the
// per-user WIN.INI.
//
// A file name without a directory lives in the Windows directory (as WIN.INI does); other names are
// Windows paths, mapped to the host without regard to case. Values lose their surrounding blanks
// and one pair of matching quotes (' or "). Every change rewrites the file through a temporary file
// and a rename, so a crash never leaves half a file; lines the change does not touch stay as they
// were, damaged ones included. A file that is not single-byte text reads as empty (with a message
// on standard error) and is never written.
#pragma once

#include "platform/base/WinTypes.h"

// With a null section: the section names; with a null key: the section's key names; each
// terminated, the list ended by a second terminator. A list that does not fit is cut and ended by
// two terminators and answers size - 2. A value (or the default, less its trailing blanks, when
// the key is missing) that does not fit is cut to size - 1 characters and answers size - 1.
// Otherwise the answer is the number of characters copied, without the final terminator.
DWORD GetPrivateProfileString(
    LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size, LPCSTR fileName);
// The value read as a signed decimal number (digits up to the first other character; none gives
// 0); the default when the key is missing or empty.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// A null value deletes the key, a null key the whole section. Creates the file when it is missing.
// Names holding line breaks, a key holding '=' and a section holding ']' are refused
// (ERROR_INVALID_PARAMETER): they could not be read back.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

#define GetPrivateProfileStringA GetPrivateProfileString
#define GetPrivateProfileIntA GetPrivateProfileInt
#define WritePrivateProfileStringA WritePrivateProfileString
#define GetProfileStringA GetProfileString
#define GetProfileIntA GetProfileInt
#define WriteProfileStringA WriteProfileString
