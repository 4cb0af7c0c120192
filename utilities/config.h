// The suite configuration: the file "tovikapp.ini" in the configuration directory that the
// registry value "ConfigDir" of HKEY_LOCAL_MACHINE\SOFTWARE\Tovik\Plumet\6.0 names, found once per
// process, its [Config] directory entries and [Debug] "3DLook", and the registered-user line.
#pragma once

#include "platform/base/WinTypes.h"

// 1 when the configuration file is located (now or earlier), else 0; with warn a failure is
// reported in a message box. A failure is not remembered.
int CfgLocateConfigFile(int warn);
// Directory, a backslash when missing and the file name, bounded by the size and upper-cased.
void CfgJoinPathUpper(LPCSTR directory, LPCSTR fileName, LPSTR out, int size);
// 1 when controls get the 3D look: [Debug] "3DLook" (default 1, also without the file), 0 on a
// display of fewer than 16 colours; read once.
int CfgGet3DLook();
// The configuration directory, upper-cased with its trailing backslash; empty without the file.
void CfgGetConfigDir(LPSTR buffer, int size);
// [Config] "ProgramsDir", read once.
void CfgGetProgramsDir(LPSTR buffer, int size);
// A [Config] directory entry read on the first call into the cache (MAX_PATH + 1 bytes; a length
// of -1 means not read), with a trailing backslash and upper-cased; every call copies at most
// size - 1 characters of it.
void CfgGetCachedConfigPath(LPSTR buffer, int size, LPSTR cache, int* cacheLength, LPCSTR key);
// [Config] name + "Dir", resolved against the configuration directory (its default), with a
// trailing backslash; read on every call. A value that does not fit in size - 1 characters gives
// an empty buffer.
void CfgGetDirKey(LPSTR buffer, int size, LPCSTR name);
// The registered-user line of the about box and of the welcome screen; answers its length, or 0
// with an empty buffer when the key cannot be opened or the line does not fit.
int CfgFormatAboutUserLine(LPSTR buffer, int size);
int CfgFormatWelcomeUserLine(LPSTR buffer, int size);
int CfgFormatUserLine(LPSTR buffer, int size, UINT formatId);

namespace utilities {
// Test hook: forgets everything the lookup found and cached, as at process start.
void ForgetConfigLookup();
} // namespace utilities
