/*
 * Turns the access and share bits of an open mode into up to four one-byte locks on fd. For each
 * byte the mode calls for, AcquireShareLocks first probes the opposing byte, and it takes its own
 * bytes only when no probe met another opener. The locks stay with the open file description, so
 * nothing here releases them.
 */
#include "platform/storage/ShareLock.h"

#include <cstring>
#include <fcntl.h>
#include <mutex>

#include "platform/storage/StorageTypes.h"

namespace platform::cfb {

namespace {

    // One byte each, far past the data: read access, write access, denying read, denying write.
    constexpr off_t LockBase = 0x7FFFFF00;
    enum LockByte { ReadAccess, WriteAccess, DenyRead, DenyWrite, LockByteCount };

    // A write-lock probe meets read locks too, the kind Take sets; locks of fd's own description
    // do not count.
    bool HeldElsewhere(int fd, LockByte byte)
    {
        struct flock probe;
        std::memset(&probe, 0, sizeof(probe));
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = LockBase + byte;
        probe.l_len = 1;
        if (::fcntl(fd, F_OFD_GETLK, &probe) != 0)
            return false;
        return probe.l_type != F_UNLCK;
    }

    // Read locks, so that several openers can hold the same byte together.
    bool Take(int fd, LockByte byte)
    {
        struct flock lock;
        std::memset(&lock, 0, sizeof(lock));
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = LockBase + byte;
        lock.l_len = 1;
        return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
    }

} // namespace

HRESULT AcquireShareLocks(int fd, DWORD grfMode)
{
    DWORD access = grfMode & 3, share = grfMode & 0x70;
    // STGM_READ with STGM_SHARE_DENY_WRITE holds ReadAccess and DenyWrite, and so probes DenyRead
    // and WriteAccess: a second such reader passes, a writer is refused.
    bool held[LockByteCount] = {
        access == STGM_READ || access == STGM_READWRITE,
        access == STGM_WRITE || access == STGM_READWRITE,
        share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_READ,
        share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_WRITE,
    };
    // Each held byte conflicts with the byte it stands against.
    static const LockByte against[LockByteCount] = { DenyRead, DenyWrite, ReadAccess, WriteAccess };
    static std::mutex gate;
    std::lock_guard<std::mutex> lock(gate);
    for (int byte = 0; byte < LockByteCount; ++byte)
        if (held[byte] && HeldElsewhere(fd, against[byte]))
            return STG_E_SHAREVIOLATION;
    for (int byte = 0; byte < LockByteCount; ++byte)
        if (held[byte] && !Take(fd, LockByte(byte)))
            return STG_E_SHAREVIOLATION;
    return S_OK;
}

} // namespace platform::cfb
