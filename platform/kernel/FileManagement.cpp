/*
 * Deletes, copies, moves and opens files by Windows name on top of host calls, and reads or
 * changes their attributes. Names are turned into host paths first, except where CreateFileA takes
 * the Windows name, and failed host calls become the last error by way of errno. DeleteFileA and
 * MoveFileExA hold platform::SharingMutex from their conflict check to the end of the change, so
 * code that takes the same mutex cannot come between. CopyFileA and OpenFile do their opening
 * through CreateFileA instead.
 */
#include "platform/kernel/FileManagement.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/LastError.h"
#include "platform/base/Strings.h"
#include "platform/kernel/Disk.h"
#include "platform/kernel/FileObject.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/HostFiles.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/KernelObjectInternal.h"

namespace {

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

BOOL FailFromErrno(const std::string& hostPath)
{
    platform::SetErrorFromErrno(errno, hostPath);
    return FALSE;
}

// Copies every byte from one descriptor to the other, both at their start; false with errno set.
bool CopyBytes(int from, int to)
{
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        // write may take fewer bytes than asked: if 40000 of 65536 go out, the next round sends
        // the remaining 25536 from offset 40000.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(to, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                // A zero-byte write sets no errno, yet callers turn errno into their error, so one
                // is supplied.
                if (w == 0)
                    errno = ENOSPC;
                return false;
            }
            done += w;
        }
    }
}

// The copy keeps the source's last write time and read-only attribute.
void CopyMetadata(const struct stat& source, int to)
{
    // Must follow the last write, since a write would set the modification time again. The
    // read-only attribute is carried over by removing all write bits, 0644 becoming 0444; failures
    // here are not reported.
    timespec times[2] = { { 0, UTIME_NOW }, source.st_mtim };
    ::futimens(to, times);
    if (platform::IsReadOnly(source)) {
        struct stat status;
        if (::fstat(to, &status) == 0)
            ::fchmod(to, status.st_mode & ~mode_t(0222) & 07777);
    }
}

// Moves a regular file to another file system: copy, then remove the original.
bool MoveAcrossVolumes(const std::string& from, const std::string& to)
{
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat status;
    ::fstat(in, &status);
    // O_EXCL refuses a target that appeared in the meantime, so nothing existing is overwritten,
    // and the unlink after a failed copy concerns a file made here.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 07777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool copied = CopyBytes(in, out);
    int saved = errno;
    if (copied)
        CopyMetadata(status, out);
    ::close(in);
    // Some file systems report a write error only at close, so a failed close also counts as a
    // failed copy and the original stays.
    if (::close(out) != 0 && copied) {
        copied = false;
        saved = errno;
    }
    if (!copied) {
        ::unlink(to.c_str());
        errno = saved;
        return false;
    }
    return ::unlink(from.c_str()) == 0;
}

std::string LastComponent(const std::string& windowsName)
{
    size_t cut = windowsName.find_last_of("\\/");
    // Without a separator a drive prefix is cut off: "C:a.txt" gives "a.txt". With no colon
    // either, find answers npos and npos + 1 wraps to 0, keeping the whole name.
    return cut == std::string::npos ? windowsName.substr(windowsName.find(':') + 1)
                                    : windowsName.substr(cut + 1);
}

std::string ParentOf(const std::string& hostPath)
{
    size_t slash = hostPath.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
}

// The style says what others are denied, the answer what they are allowed: denying writes leaves
// shared reading. Styles other than the three named share both.
DWORD ShareModeFromStyle(UINT style)
{
    switch (style & 0x70) {
    case OF_SHARE_EXCLUSIVE:
        return 0;
    case OF_SHARE_DENY_WRITE:
        return FILE_SHARE_READ;
    case OF_SHARE_DENY_READ:
        return FILE_SHARE_WRITE;
    default:
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    }
}

} // namespace

BOOL DeleteFileA(LPCSTR name)
{
    auto host = platform::HostFileName(name);
    if (!host)
        return FALSE;
    std::lock_guard sharing(platform::SharingMutex());
    struct stat status;
    // lstat looks at a link itself: deleting a link removes the link and not its target, so the
    // target's permissions do not matter.
    if (::lstat(host->c_str(), &status) != 0)
        return FailFromErrno(*host);
    if (S_ISDIR(status.st_mode) || (!S_ISLNK(status.st_mode) && platform::IsReadOnly(status)))
        return Fail(ERROR_ACCESS_DENIED);
    if (platform::DeleteConflicts({ status.st_dev, status.st_ino }))
        return Fail(ERROR_SHARING_VIOLATION);
    if (::unlink(host->c_str()) != 0)
        return FailFromErrno(*host);
    return TRUE;
}

BOOL CopyFileA(LPCSTR existingName, LPCSTR newName, BOOL failIfExists)
{
    HANDLE source
        = CreateFileA(existingName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (source == INVALID_HANDLE_VALUE)
        return FALSE;
    HANDLE target = CreateFileA(
        newName, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS, 0, nullptr);
    if (target == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        CloseHandle(source);
        return Fail(error);
    }
    int in = platform::KernelObjectAs<platform::FileObject>(source)->Descriptor();
    int out = platform::KernelObjectAs<platform::FileObject>(target)->Descriptor();
    struct stat status;
    bool copied = ::fstat(in, &status) == 0 && CopyBytes(in, out) && ::fsync(out) == 0;
    // The error is taken before the handles are closed, which could change errno; Fail sets the
    // code again after the clean-up.
    DWORD error = copied ? NO_ERROR : platform::SetErrorFromErrno(errno, "");
    if (copied)
        CopyMetadata(status, out);
    CloseHandle(source);
    CloseHandle(target);
    if (!copied) {
        if (auto host = platform::HostPath(newName))
            ::unlink(host->c_str());
        return Fail(error);
    }
    return TRUE;
}

BOOL MoveFileA(LPCSTR existingName, LPCSTR newName)
{
    return MoveFileExA(existingName, newName, 0);
}

BOOL MoveFileExA(LPCSTR existingName, LPCSTR newName, DWORD flags)
{
    auto from = platform::HostFileName(existingName);
    if (!from)
        return FALSE;
    auto to = platform::HostFileName(newName);
    if (!to)
        return FALSE;
    std::lock_guard sharing(platform::SharingMutex());
    struct stat source;
    if (::lstat(from->c_str(), &source) != 0)
        return FailFromErrno(*from);
    if (platform::DeleteConflicts({ source.st_dev, source.st_ino }))
        return Fail(ERROR_SHARING_VIOLATION);
    std::string target = *to;
    bool replacing = false;
    struct stat existing;
    if (::lstat(target.c_str(), &existing) == 0) {
        if (existing.st_dev == source.st_dev && existing.st_ino == source.st_ino) {
            // The new name found the file itself without regard to case: give it the new spelling.
            target = ParentOf(target) + "/" + LastComponent(newName);
            if (target == *from)
                return TRUE;
        } else if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            return Fail(ERROR_ALREADY_EXISTS);
        } else {
            // A link is exempt from the read-only test because the rename replaces the link itself
            // and leaves its target alone.
            if (S_ISDIR(existing.st_mode) || S_ISDIR(source.st_mode)
                || (!S_ISLNK(existing.st_mode) && platform::IsReadOnly(existing)))
                return Fail(ERROR_ACCESS_DENIED);
            if (platform::DeleteConflicts({ existing.st_dev, existing.st_ino }))
                return Fail(ERROR_SHARING_VIOLATION);
            replacing = true;
        }
    }
    if (replacing) {
        if (::rename(from->c_str(), target.c_str()) == 0)
            return TRUE;
    } else {
        // RENAME_NOREPLACE makes the kernel refuse a target created since the lstat above. EINVAL
        // can mean that the file system lacks the flag; a plain rename is then tried, and the
        // errno tested below comes from that second call.
        if (::renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return TRUE;
        if (errno == EINVAL && ::rename(from->c_str(), target.c_str()) == 0)
            return TRUE;
        if (errno == EEXIST)
            return Fail(ERROR_ALREADY_EXISTS);
    }
    if (errno == EXDEV) {
        // Across volumes the copy cannot replace in one step: the caller keeps the work file.
        if (!S_ISREG(source.st_mode) || replacing)
            return Fail(ERROR_NOT_SAME_DEVICE);
        return MoveAcrossVolumes(*from, target) ? TRUE : FailFromErrno(target);
    }
    return FailFromErrno(*from);
}

DWORD GetFileAttributesA(LPCSTR name)
{
    auto host = platform::HostFileName(name);
    if (!host)
        return INVALID_FILE_ATTRIBUTES;
    struct stat status;
    // stat follows links, so a link reports its target's attributes.
    if (::stat(host->c_str(), &status) != 0) {
        platform::SetErrorFromErrno(errno, *host);
        return INVALID_FILE_ATTRIBUTES;
    }
    return platform::AttributesOf(status, *host);
}

BOOL SetFileAttributesA(LPCSTR name, DWORD attributes)
{
    auto host = platform::HostFileName(name);
    if (!host)
        return FALSE;
    struct stat status;
    if (::stat(host->c_str(), &status) != 0)
        return FailFromErrno(*host);
    // Hidden follows the name and system the kind of file: neither can be given to a file.
    DWORD fixed = platform::AttributesOf(status, *host) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    // Refuses only attributes the file does not already have; leaving out one it does have passes
    // without effect.
    if ((attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) & ~fixed)
        return Fail(ERROR_ACCESS_DENIED);
    if (S_ISDIR(status.st_mode))
        return TRUE; // the read-only attribute of a directory does not guard it
    mode_t mode = status.st_mode & 07777;
    // Setting read-only removes write permission for everybody, but clearing it gives it back to
    // the owner alone: 0664 becomes 0444 and then 0644. A file that is not read-only keeps its
    // mode.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~mode_t(0222);
    else if (platform::IsReadOnly(status))
        mode |= S_IWUSR;
    if (::chmod(host->c_str(), mode) != 0)
        return FailFromErrno(*host);
    return TRUE;
}

// Answers 1 rather than a handle when OF_DELETE or OF_EXIST succeeds, so the caller must not close
// that value. Otherwise a successful call answers the CreateFileA handle cast to HFILE, still open
// and the caller's to close.
HFILE OpenFile(LPCSTR name, LPOFSTRUCT record, UINT style)
{
    OFSTRUCT scratch;
    if (!record)
        record = &scratch;
    *record = {};
    record->cBytes = sizeof(OFSTRUCT);
    std::string full
        = name && name[0] != '/' ? platform::FullWindowsPath(name ? name : "") : (name ? name : "");
    lstrcpyn(record->szPathName, full.c_str(), OFS_MAXPATHNAME);
    // A host path puts "/" in the letter's place; GetDriveTypeA then answers DRIVE_NO_ROOT_DIR and
    // fFixedDisk is false.
    char root[4] = { full.empty() ? 'C' : full[0], ':', '\\', 0 };
    record->fFixedDisk = GetDriveTypeA(root) == DRIVE_FIXED;

    // Reads the last error, so it must run straight after the call that failed.
    auto fail = [&] {
        record->nErrCode = WORD(GetLastError());
        return HFILE_ERROR;
    };
    if (style & OF_DELETE)
        return DeleteFileA(name) ? 1 : fail();

    DWORD access = (style & 3) == OF_WRITE ? GENERIC_WRITE
        : (style & 3) == OF_READWRITE      ? GENERIC_READ | GENERIC_WRITE
                                           : GENERIC_READ;
    HANDLE file = CreateFileA(name, access, ShareModeFromStyle(style), nullptr,
        (style & OF_CREATE) ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return fail();
    SetLastError(NO_ERROR);
    if (style & OF_EXIST) {
        CloseHandle(file);
        return 1;
    }
    return HFILE(reinterpret_cast<INT_PTR>(file));
}
