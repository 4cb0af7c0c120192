// A read-only mapping of a host file, and copies out of it that answer false, not a crash, when
// another process cut the file short under the mapping (the host then raises SIGBUS on the copy).
// The bytes past the new end within its last page read as zeros, as the host maps them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::cfb {

class FileMapping {
public:
    // The first size bytes of fd; null when the host cannot map it (the caller then reads the file).
    static std::unique_ptr<FileMapping> Map(int fd, uint64_t size);
    ~FileMapping();
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    const uint8_t* Data() const { return m_data; }
    uint64_t Size() const { return m_size; }
    // Copies count bytes from within the mapping; false when those pages are no longer in the file.
    bool CopyOut(void* out, const uint8_t* from, size_t count) const;

private:
    FileMapping(const uint8_t* data, uint64_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    const uint8_t* m_data;
    uint64_t m_size;
};

} // namespace platform::cfb
