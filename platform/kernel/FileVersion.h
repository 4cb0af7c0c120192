// Version information of files, read from the RT_VERSION resource (VS_VERSIONINFO) of a module.
// Only files loaded in the process as modules (the executable, shared objects) carry it here: a
// file is never run to read its resources, so any other file has none (ERROR_RESOURCE_TYPE_NOT_FOUND).
//
// The block GetFileVersionInfo fills: the VS_VERSIONINFO bytes, padded to a DWORD boundary (W
// bytes), the tag "FE2X", then W bytes in which each text value's code page 1252 copy sits at its
// UTF-16 value's offset. VerQueryValue answers those copies for text values, so it needs a block
// from GetFileVersionInfo; "\" gives the VS_FIXEDFILEINFO, "\VarFileInfo\Translation" the WORD
// pairs (language, code page), "\StringFileInfo\040904E4\FileVersion" a string (its length counts
// the terminator). Keys compare without regard to case.
#pragma once

#include "platform/base/WinTypes.h"

#define VS_FFI_SIGNATURE 0xFEEF04BDL

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

// The size of the block for the file (Windows path), or 0; handle is set to 0.
DWORD GetFileVersionInfoSize(LPCSTR fileName, LPDWORD handle);
// Fills the block; a buffer shorter than the size answers FALSE with ERROR_INSUFFICIENT_BUFFER.
BOOL GetFileVersionInfo(LPCSTR fileName, DWORD handle, DWORD length, LPVOID data);
BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length);

#define GetFileVersionInfoSizeA GetFileVersionInfoSize
#define GetFileVersionInfoA GetFileVersionInfo
#define VerQueryValueA VerQueryValue
