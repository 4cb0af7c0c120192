// Helpers shared by the kernel's file functions: the host path of a file name, the platform's
// error codes for host failures, and the DOS attributes and file times of host files.
#pragma once

#include <optional>
#include <string>
#include <sys/stat.h>

#include "platform/base/WinTypes.h"

namespace platform {

// The host path for a name given to a file function; nullopt, with the last error set, for an
// empty or unmapped name or one holding characters the platform refuses in file names.
std::optional<std::string> HostFileName(LPCSTR name);

// Sets the last error for a failed host call on the path and answers it: a missing file gives
// ERROR_FILE_NOT_FOUND, a missing directory on the way ERROR_PATH_NOT_FOUND.
DWORD SetErrorFromErrno(int error, const std::string& hostPath);

// The platform's read-only attribute: no write permission in the mode bits (so even for root).
bool IsReadOnly(const struct stat& status);

// DOS attribute bits: directory, read-only, hidden for dot names, archive for plain files.
DWORD AttributesOf(const struct stat& status, const std::string& hostPath);

// Copies a path into a caller's buffer of size characters: answers its length, or, when it does
// not fit, the size needed with the terminator (the buffer untouched).
DWORD CopyPathOut(const std::string& path, LPSTR buffer, DWORD size);

// 100-nanosecond intervals since 1601-01-01 UTC.
FILETIME FileTimeFromTimespec(const timespec& time);

} // namespace platform
