// An open host file descriptor, closed with its last owner. Share-mode locks live on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/WinTypes.h"

namespace platform::cfb {

class FileHandle {
public:
    explicit FileHandle(int fd)
        : m_fd(fd)
    {
    }
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int Fd() const { return m_fd; }
    // Reads up to count bytes at offset; fewer only at the end of the file.
    HRESULT ReadAt(uint64_t offset, void* out, size_t count, size_t& got) const;

private:
    int m_fd;
};

// The storage result for a failed host call's errno.
HRESULT ResultFromErrno(int error);

} // namespace platform::cfb
