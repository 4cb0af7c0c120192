/*
 * Chooses the directory for temporary files and forms or claims unique names in a directory.
 * GetTempPathA turns the host's choice into a Windows path ending in a separator, so a file name
 * can be appended directly. GetTempFileNameA builds its names through TempName and, when the
 * caller gives no number, claims one by creating the file on the host.
 */
#include "platform/kernel/TempFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/Clock.h"
#include "platform/base/LastError.h"
#include "platform/kernel/HostFiles.h"
#include "platform/kernel/HostPath.h"

namespace {

std::string HostTemporaryDirectory()
{
    struct stat status;
    const char* variable = std::getenv("TMPDIR");
    if (variable && *variable == '/' && ::stat(variable, &status) == 0 && S_ISDIR(status.st_mode)) {
        std::string directory = variable;
        // A lone "/" is kept, while "/var/tmp//" becomes "/var/tmp".
        while (directory.size() > 1 && directory.back() == '/')
            directory.pop_back();
        return directory;
    }
    return "/tmp";
}

std::string TempName(const std::string& directory, const std::string& prefix, UINT number)
{
    char hex[8];
    // The mask leaves at most four digits, so they fit with their terminator: 0x1ABCD gives
    // "ABCD".
    std::snprintf(hex, sizeof hex, "%X", number & 0xFFFF);
    return directory + prefix + hex + ".TMP";
}

} // namespace

DWORD GetTempPathA(DWORD size, LPSTR buffer)
{
    std::string windows = platform::WindowsPath(HostTemporaryDirectory());
    if (windows.back() != '\\' && windows.back() != '/')
        windows += windows[0] == '/' ? '/' : '\\';
    return platform::CopyPathOut(windows, buffer, size);
}

UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR name)
{
    if (!path || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string directory = path;
    if (!directory.empty() && directory.back() != '\\' && directory.back() != '/')
        directory += directory[0] == '/' ? '/' : '\\';
    std::string shortPrefix = std::string(prefix ? prefix : "").substr(0, 3);
    // The 9 covers four hex digits, ".TMP" and the terminator, so the copies into name below are
    // not cut short.
    if (directory.size() + shortPrefix.size() + 9 > MAX_PATH) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    if (unique) {
        std::string formed = TempName(directory, shortPrefix, unique);
        std::snprintf(name, MAX_PATH, "%s", formed.c_str());
        return unique & 0xFFFF;
    }

    auto hostDirectory = platform::HostFileName(directory.empty() ? "." : directory.c_str());
    struct stat status;
    if (!hostDirectory || ::stat(hostDirectory->c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    UINT number = GetTickCount() & 0xFFFF;
    // The number wraps within 16 bits and skips 0, which means failure to the caller: after 0xFFFF
    // comes 0x10000, whose low bits are zero, so 1 is tried next.
    for (UINT tries = 0; tries < 0xFFFF; ++tries, number = (number & 0xFFFF) + 1) {
        if ((number & 0xFFFF) == 0)
            number = 1;
        std::string candidate = TempName(directory, shortPrefix, number);
        auto host = platform::HostPath(candidate);
        if (!host)
            break;
        // O_EXCL makes the existence test and the creation one step, so two processes cannot claim
        // the same name.
        int fd = ::open(host->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            std::snprintf(name, MAX_PATH, "%s", candidate.c_str());
            SetLastError(NO_ERROR);
            return number;
        }
        if (errno != EEXIST) {
            platform::SetErrorFromErrno(errno, *host);
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
