// The bytes of one stream element: still in the file it was read from, or in memory once written.
// Reads of a file-backed stream copy out of a window onto its bytes: a run of the mapped file, or
// where the file is not mapped, a read-ahead buffer for small reads (large reads go straight into
// the caller's buffer).
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/storage/CompoundFileReader.h"
#include "platform/storage/StorageTypes.h"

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
        if (m_windowSize && offset >= m_windowOffset && count <= m_windowSize
            && offset - m_windowOffset <= m_windowSize - count) {
            const uint8_t* from = m_window + (offset - m_windowOffset);
            if (!m_windowMapping)
                std::memcpy(out, from, count);
            else if (!m_windowMapping->CopyOut(out, from, count))
                return STG_E_READFAULT;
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
    // The longest run of the mapped file a window spans.
    static constexpr size_t MappedWindowBytes = 4 << 20;

    // Read for a range the window does not hold.
    HRESULT ReadOutside(uint64_t offset, void* out, size_t count, size_t& got);
    HRESULT ReadAhead(uint64_t offset, size_t count, uint64_t size);
    HRESULT MoveToMemory();

    std::shared_ptr<CompoundFileReader> m_reader; // null once the bytes are in memory
    DirEntry m_entry;
    bool m_prepared = false;
    StreamExtent m_extent;
    std::vector<uint8_t> m_bytes;
    struct FreeBytes {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    // The window: stream bytes from m_windowOffset, in the mapping or in the read-ahead.
    const uint8_t* m_window = nullptr;
    size_t m_windowSize = 0;
    uint64_t m_windowOffset = 0;
    const FileMapping* m_windowMapping = nullptr; // null for the read-ahead
    // Page-aligned: the host copies into a misaligned buffer several times slower.
    std::unique_ptr<uint8_t[], FreeBytes> m_readAhead; // filled before it is read, never cleared
    size_t m_readAheadCapacity = 0;
};

} // namespace platform::cfb
