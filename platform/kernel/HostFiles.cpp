/*
 * Gives file functions their common groundwork: checking a name and turning it into a host path,
 * and translating host errors, mode bits and times into the platform's forms. A caller passes a
 * name through HostFileName first, makes its host call on the result, and on failure hands errno
 * and that same path to SetErrorFromErrno. The functions keep no state of their own beyond the
 * last error.
 */
#include "platform/kernel/HostFiles.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "platform/base/LastError.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/HostPath.h"

namespace platform {

namespace {

    // Characters the platform refuses in a file name (the drive's colon aside).
    bool HasRefusedCharacter(const std::string& windowsPath)
    {
        // Skips a leading "C:", so a colon anywhere else is refused, as in "C:a:b" or "AB:x".
        size_t start = windowsPath.size() >= 2 && windowsPath[1] == ':' ? 2 : 0;
        for (size_t i = start; i < windowsPath.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(windowsPath[i]);
            // The test for control characters comes first because strchr would also find a zero
            // byte, at the end of its list.
            if (c < 32 || std::strchr("<>:\"|?*", c))
                return true;
        }
        return false;
    }

    bool ParentIsDirectory(const std::string& hostPath)
    {
        size_t slash = hostPath.find_last_of('/');
        // "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
        std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
        struct stat status;
        return ::stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    }

    // The host reports ENOENT both for a missing file and for a missing directory on the way, so
    // the parent is looked up to tell them apart. That makes the answer depend on the disk at the
    // time of this call, not of the failed one.
    DWORD ErrorFromErrno(int error, const std::string& hostPath)
    {
        switch (error) {
        case ENOENT:
            return ParentIsDirectory(hostPath) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
        case ENOTDIR:
        case ELOOP:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case EROFS:
            return ERROR_WRITE_PROTECT;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        case EBUSY:
            return ERROR_SHARING_VIOLATION;
        default:
            return ERROR_GEN_FAILURE;
        }
    }

} // namespace

std::optional<std::string> HostFileName(LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    // A name that starts with '/' is already a host path, where characters such as ':' and '?' are
    // allowed.
    if (name[0] != '/' && HasRefusedCharacter(name)) {
        SetLastError(ERROR_INVALID_NAME);
        return std::nullopt;
    }
    auto host = HostPath(name);
    if (!host)
        SetLastError(ERROR_PATH_NOT_FOUND);
    return host;
}

DWORD SetErrorFromErrno(int error, const std::string& hostPath)
{
    // The error comes in as an argument because the lookup of the parent can overwrite errno.
    DWORD code = ErrorFromErrno(error, hostPath);
    SetLastError(code);
    return code;
}

bool IsReadOnly(const struct stat& status)
{
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

DWORD AttributesOf(const struct stat& status, const std::string& hostPath)
{
    DWORD attributes = 0;
    if (S_ISDIR(status.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    else if (S_ISREG(status.st_mode))
        attributes |= FILE_ATTRIBUTE_ARCHIVE;
    else
        attributes |= FILE_ATTRIBUTE_SYSTEM;
    if (IsReadOnly(status))
        attributes |= FILE_ATTRIBUTE_READONLY;
    size_t slash = hostPath.find_last_of('/');
    std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    // ".profile" is hidden, but "." and ".." are not; a path that ends in '/' leaves an empty
    // name, which is not hidden either.
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

DWORD CopyPathOut(const std::string& path, LPSTR buffer, DWORD size)
{
    // A path of 5 characters needs a size of 6: with 6 it is copied and 5 is answered, with 5 the
    // answer is 6. An answer below size therefore means success.
    if (!buffer || path.size() >= size)
        return DWORD(path.size() + 1);
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return DWORD(path.size());
}

FILETIME FileTimeFromTimespec(const timespec& time)
{
    constexpr int64_t SecondsFrom1601To1970 = 11644473600LL;
    // 1970-01-01 gives 116444736000000000 ticks. Nanoseconds are cut to whole ticks, so 250 ns
    // count as 2.
    int64_t ticks = (int64_t(time.tv_sec) + SecondsFrom1601To1970) * 10000000LL + time.tv_nsec / 100;
    // Times before 1601 become 0, since the two halves below are unsigned.
    if (ticks < 0)
        ticks = 0;
    return { DWORD(uint64_t(ticks) & 0xFFFFFFFF), DWORD(uint64_t(ticks) >> 32) };
}

} // namespace platform
