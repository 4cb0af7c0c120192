/*
 * Closes and reads a host descriptor and turns errno values into storage results.
 */
#include "platform/storage/FileHandle.h"

#include <cerrno>
#include <unistd.h>

#include "platform/storage/StorageTypes.h"

namespace platform::cfb {

FileHandle::~FileHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

HRESULT FileHandle::ReadAt(uint64_t offset, void* out, size_t count, size_t& got) const
{
    got = 0;
    while (got < count) {
        // pread leaves the descriptor's file position alone, so readers sharing the handle do not
        // disturb each other's offset.
        ssize_t n = ::pread(m_fd, static_cast<uint8_t*>(out) + got, count - got, off_t(offset + got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return STG_E_READFAULT;
        }
        // End of file is no error: reading 512 bytes with 100 left returns S_OK and got = 100.
        if (n == 0)
            break;
        got += size_t(n);
    }
    return S_OK;
}

// Several host errors share one result; a value not listed, such as EIO, becomes STG_E_WRITEFAULT.
HRESULT ResultFromErrno(int error)
{
    switch (error) {
    case ENOENT:
        return STG_E_FILENOTFOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
        return STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return STG_E_ACCESSDENIED;
    case EMFILE:
    case ENFILE:
        return STG_E_TOOMANYOPENFILES;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return STG_E_MEDIUMFULL;
    case ENOMEM:
        return STG_E_INSUFFICIENTMEMORY;
    case EEXIST:
        return STG_E_FILEALREADYEXISTS;
    default:
        return STG_E_WRITEFAULT;
    }
}

} // namespace platform::cfb
