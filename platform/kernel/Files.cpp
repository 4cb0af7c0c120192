/*
 * Maps file handles onto host descriptors. CreateFileA checks the request, the existing file and
 * the share modes under SharingMutex, opens the descriptor and hands it to a FileObject, for which
 * it returns a handle. The other calls get that object back through FileFor, or through
 * FileForTransfer where the access must allow a read or write. They work on the descriptor's own
 * position, so reads, writes and seeks on one handle share it. Failures return the call's failure
 * value and leave the reason in the last error.
 */
#include "platform/kernel/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/LastError.h"
#include "platform/kernel/DriveSpace.h"
#include "platform/kernel/FileObject.h"
#include "platform/kernel/HostFiles.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/KernelObjectInternal.h"

namespace {

using platform::FileObject;

HANDLE FailOpen(DWORD error)
{
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

int OpenFlags(DWORD access)
{
    // An open with neither access bit still gets a readable descriptor; CanRead and CanWrite
    // refuse transfers on it later.
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
        return O_RDWR;
    return (access & GENERIC_WRITE) ? O_WRONLY : O_RDONLY;
}

// The drive letter a file name lies on, 0 when it lies on none.
char DriveOf(LPCSTR name, const std::string& hostPath)
{
    // A name starting with a slash is a host path, so its drive comes from mapping it back; other
    // names resolve as Windows paths.
    std::string windows = name[0] == '/' ? platform::WindowsPath(hostPath) : platform::FullWindowsPath(name);
    return windows.size() >= 2 && windows[1] == ':' ? windows[0] : 0;
}

// How many of the bytes a write at the file's position may put down within its drive's free space.
DWORD BytesThatFit(const FileObject& file, DWORD bytes)
{
    struct stat status;
    off_t position = ::lseek(file.Descriptor(), 0, SEEK_CUR);
    if (!file.Drive() || position < 0 || ::fstat(file.Descriptor(), &status) != 0)
        return bytes;
    // Overwriting costs no space; growth past the end of the file does. With a size of 100,
    // position 90 and 30 bytes, end is 120 and growth 20; if 5 are granted, 30 - 15 = 15 bytes may
    // be written.
    uint64_t end = uint64_t(position) + bytes;
    uint64_t growth = end > uint64_t(status.st_size) ? end - uint64_t(status.st_size) : 0;
    uint64_t granted = platform::ClaimDriveSpace(file.Drive(), growth);
    return bytes - DWORD(growth - granted);
}

std::shared_ptr<FileObject> FileFor(HANDLE handle)
{
    // The shared reference keeps the descriptor open during the call even if another thread closes
    // the handle.
    auto file = platform::KernelObjectAs<FileObject>(handle);
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

// The file for a synchronous read or write its access allows, else null with the last error set.
std::shared_ptr<FileObject> FileForTransfer(HANDLE handle, LPOVERLAPPED overlapped, bool writing)
{
    auto file = FileFor(handle);
    if (!file)
        return nullptr;
    if (overlapped) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!(writing ? file->CanWrite() : file->CanRead())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return file;
}

} // namespace

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD disposition,
    DWORD flagsAndAttributes, HANDLE)
{
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING
        || (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE)))
        return FailOpen(ERROR_INVALID_PARAMETER);
    auto host = platform::HostFileName(name);
    if (!host)
        return INVALID_HANDLE_VALUE;

    std::unique_lock sharing(platform::SharingMutex());
    struct stat status;
    bool exists = ::stat(host->c_str(), &status) == 0;
    int flags = OpenFlags(access) | O_CLOEXEC;
    if (exists) {
        if (S_ISDIR(status.st_mode))
            return FailOpen(ERROR_ACCESS_DENIED);
        if (disposition == CREATE_NEW)
            return FailOpen(ERROR_FILE_EXISTS);
        if ((access & GENERIC_WRITE) && platform::IsReadOnly(status))
            return FailOpen(ERROR_ACCESS_DENIED);
        // Must come before the open, because O_TRUNC would empty the file even if the request were
        // then refused.
        if (platform::SharingConflicts({ status.st_dev, status.st_ino }, access, shareMode))
            return FailOpen(ERROR_SHARING_VIOLATION);
        if (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING)
            flags |= O_TRUNC;
    } else {
        // errno is still that of the stat above, so no call that may change it can go in between.
        // Only a missing file with a creating disposition goes on.
        if (errno != ENOENT || disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
            platform::SetErrorFromErrno(errno, *host);
            return INVALID_HANDLE_VALUE;
        }
        flags |= O_CREAT | (disposition == CREATE_NEW ? O_EXCL : 0)
            | (disposition == CREATE_ALWAYS ? O_TRUNC : 0);
    }
    // The mode applies when the open creates the file; a new 0444 file can still be written
    // through this first descriptor.
    mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    int fd = ::open(host->c_str(), flags, mode);
    // The second stat is needed because a file just created had no identity before the open.
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        // Set before the close, which could overwrite errno.
        platform::SetErrorFromErrno(errno, *host);
        if (fd >= 0)
            ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    auto file = std::make_shared<FileObject>(
        fd, platform::FileIdentity { status.st_dev, status.st_ino }, access, shareMode, DriveOf(name, *host));
    // Unlocked before the insert: should the object be destroyed there, its destructor takes the
    // same mutex.
    sharing.unlock();
    SetLastError(exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                        : NO_ERROR);
    return platform::InsertKernelObject(std::move(file));
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped)
{
    if (bytesRead)
        *bytesRead = 0;
    auto file = FileForTransfer(handle, overlapped, false);
    if (!file)
        return FALSE;
    DWORD done = 0;
    // The host may return fewer bytes than asked, so reading goes on until the buffer is full or
    // the file ends. Asking for 100 bytes with 30 left succeeds with 30, and the next call
    // succeeds with 0.
    while (done < bytesToRead) {
        ssize_t n = ::read(file->Descriptor(), static_cast<char*>(buffer) + done, bytesToRead - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            platform::SetErrorFromErrno(errno, "");
            if (bytesRead)
                *bytesRead = done;
            return FALSE;
        }
        if (n == 0)
            break;
        done += DWORD(n);
    }
    if (bytesRead)
        *bytesRead = done;
    return TRUE;
}

BOOL WriteFile(
    HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped)
{
    if (bytesWritten)
        *bytesWritten = 0;
    auto file = FileForTransfer(handle, overlapped, true);
    if (!file)
        return FALSE;
    DWORD fitting = BytesThatFit(*file, bytesToWrite);
    DWORD done = 0;
    while (done < fitting) {
        ssize_t n = ::write(file->Descriptor(), static_cast<const char*>(buffer) + done, fitting - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that makes no progress counts as a full disk; otherwise the loop might not end.
        if (n <= 0) {
            platform::SetErrorFromErrno(n < 0 ? errno : ENOSPC, "");
            if (bytesWritten)
                *bytesWritten = done;
            return FALSE;
        }
        done += DWORD(n);
    }
    if (bytesWritten)
        *bytesWritten = done;
    // What fits is written and counted before the call fails: 15 of 30 bytes give FALSE with
    // bytesWritten 15.
    if (done < bytesToWrite) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method)
{
    auto file = FileFor(handle);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    int64_t base = 0;
    struct stat status;
    switch (method) {
    case FILE_BEGIN:
        break;
    case FILE_CURRENT:
        base = ::lseek(file->Descriptor(), 0, SEEK_CUR);
        break;
    case FILE_END:
        base = ::fstat(file->Descriptor(), &status) == 0 ? int64_t(status.st_size) : -1;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (base < 0) {
        platform::SetErrorFromErrno(errno, "");
        return INVALID_SET_FILE_POINTER;
    }
    // The low part goes in unsigned so its sign does not spill into the high part: high 1 and
    // distance -1 make 0x1FFFFFFFF, high -1 and distance -10 make -10. Without a high part the
    // distance keeps its sign.
    int64_t move
        = distanceHigh ? int64_t((uint64_t(uint32_t(*distanceHigh)) << 32) | uint32_t(distance)) : distance;
    int64_t target = base + move;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    if (!distanceHigh && target > int64_t(0xFFFFFFFF)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (::lseek(file->Descriptor(), target, SEEK_SET) < 0) {
        platform::SetErrorFromErrno(errno, "");
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh)
        *distanceHigh = LONG(uint64_t(target) >> 32);
    DWORD low = DWORD(uint64_t(target) & 0xFFFFFFFF);
    if (low == INVALID_SET_FILE_POINTER)
        SetLastError(NO_ERROR); // tells a real position from a failure
    return low;
}

DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh)
{
    auto file = FileFor(handle);
    if (!file)
        return INVALID_FILE_SIZE;
    struct stat status;
    if (::fstat(file->Descriptor(), &status) != 0) {
        platform::SetErrorFromErrno(errno, "");
        return INVALID_FILE_SIZE;
    }
    uint64_t size = uint64_t(status.st_size);
    if (sizeHigh)
        *sizeHigh = DWORD(size >> 32);
    DWORD low = DWORD(size & 0xFFFFFFFF);
    // A low part of 0xFFFFFFFF equals the failure value; the cleared error tells the caller it is
    // a size.
    if (low == INVALID_FILE_SIZE)
        SetLastError(NO_ERROR);
    return low;
}

BOOL FlushFileBuffers(HANDLE handle)
{
    auto file = FileFor(handle);
    if (!file)
        return FALSE;
    if (!file->CanWrite()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::fsync(file->Descriptor()) != 0) {
        platform::SetErrorFromErrno(errno, "");
        return FALSE;
    }
    return TRUE;
}
