// The bytes of one stream element: still in the file it was read from, or in memory once written.
// Small reads of a file-backed stream go through a read-ahead buffer, so they stay cheap; large
// reads go straight into the caller's buffer.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/storage/CompoundFileReader.h"

namespace platform::cfb {

class StreamData {
public:
    // Streams are limited to what a version 3 file can hold.
    static constexpr uint64_t MaxSize = 0x80000000ull;

    StreamData() = default;
    StreamData(std::shared_ptr<CompoundFileReader> reader, const DirEntry& entry);

    uint64_t Size() const;
    // Checks the file-backed chain; STG_E_DOCFILECORRUPT when it cannot hold the stream.
    HRESULT Prepare();
    // Reads up to count bytes at offset; got is less only at the end of the stream.
    HRESULT Read(uint64_t offset, void* out, size_t count, size_t& got)
    {
        if (m_readAheadSize && offset >= m_readAheadOffset && count <= m_readAheadSize
            && offset - m_readAheadOffset <= m_readAheadSize - count) {
            std::memcpy(out, m_readAhead.get() + (offset - m_readAheadOffset), count);
            got = count;
            return S_OK;
        }
        return ReadOutside(offset, out, count, got);
    }
    HRESULT Write(uint64_t offset, const void* in, size_t count);
    HRESULT SetSize(uint64_t size);

private:
    static constexpr size_t DirectReadBytes = 64 * 1024;
    // A multiple of the host page, twice the largest read it serves.
    static constexpr size_t ReadAheadBytes = 128 * 1024;
    static constexpr size_t PageBytes = 4096;

    // Read for a range the read-ahead does not hold.
    HRESULT ReadOutside(uint64_t offset, void* out, size_t count, size_t& got);
    HRESULT MoveToMemory();

    std::shared_ptr<CompoundFileReader> m_reader; // null once the bytes are in memory
    DirEntry m_entry;
    bool m_prepared = false;
    StreamExtent m_extent;
    std::vector<uint8_t> m_bytes;
    struct FreeBytes {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    // Page-aligned: the host copies into a misaligned buffer several times slower.
    std::unique_ptr<uint8_t[], FreeBytes> m_readAhead; // filled before it is read, never cleared
    size_t m_readAheadCapacity = 0;
    size_t m_readAheadSize = 0;
    uint64_t m_readAheadOffset = 0;
};

} // namespace platform::cfb
