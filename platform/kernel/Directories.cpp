/*
 * Answers directory questions in Windows spelling while checking and creating the directories
 * under their host paths. Results leave through platform::CopyPathOut, and a failed host call
 * becomes the last error by way of errno. The Windows and system directories go through
 * DirectoryOut, which creates the directory before it reports the name.
 */
#include "platform/kernel/Directories.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "platform/base/LastError.h"
#include "platform/kernel/HostFiles.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/UserDirectories.h"

namespace {

UINT DirectoryOut(const std::string& hostPath, LPSTR buffer, UINT size)
{
    if (!platform::CreateDirectories(hostPath)) {
        platform::SetErrorFromErrno(errno, hostPath);
        return 0;
    }
    return platform::CopyPathOut(platform::WindowsPath(hostPath), buffer, size);
}

} // namespace

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    return platform::CopyPathOut(platform::CurrentDirectory(), buffer, size);
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    auto host = platform::HostFileName(path);
    if (!host)
        return FALSE;
    struct stat status;
    if (::stat(host->c_str(), &status) != 0) {
        platform::SetErrorFromErrno(errno, *host);
        return FALSE;
    }
    if (!S_ISDIR(status.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    if (!platform::SetCurrentDirectoryPath(path)) {
        platform::SetErrorFromErrno(errno, *host);
        return FALSE;
    }
    return TRUE;
}

DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    // A leading slash marks a host path, which is translated; other names are completed as Windows
    // names.
    std::string full = name[0] == '/' ? platform::WindowsPath(name) : platform::FullWindowsPath(name);
    if (std::string(name).find_last_of("\\/") == std::strlen(name) - 1 && full.back() != '\\')
        full += '\\';
    DWORD result = platform::CopyPathOut(full, buffer, size);
    // A result below size means that the text was written, so pointers into buffer are valid. For
    // "C:\A\B.TXT" the last separator is at 4 and filePart points at offset 5.
    if (filePart && result < size) {
        size_t cut = full.find_last_of('\\');
        *filePart = cut + 1 < full.size() ? buffer + cut + 1 : nullptr;
    }
    return result;
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size)
{
    return DirectoryOut(platform::WindowsDirectoryHostPath(), buffer, size);
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size)
{
    return DirectoryOut(platform::WindowsDirectoryHostPath() + "/SYSTEM", buffer, size);
}
