// The bytes of one stream element: still in the file it was read from, or in memory once written.
// Reads of a file-backed stream go through a read-ahead buffer, so small reads stay cheap.
#pragma once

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
    HRESULT Read(uint64_t offset, void* out, size_t count, size_t& got);
    HRESULT Write(uint64_t offset, const void* in, size_t count);
    HRESULT SetSize(uint64_t size);

private:
    static constexpr size_t ReadAheadBytes = 64 * 1024;

    HRESULT MoveToMemory();

    std::shared_ptr<CompoundFileReader> m_reader; // null once the bytes are in memory
    DirEntry m_entry;
    bool m_prepared = false;
    StreamExtent m_extent;
    std::vector<uint8_t> m_bytes;
    std::unique_ptr<uint8_t[]> m_readAhead; // filled before it is read, never cleared
    size_t m_readAheadCapacity = 0;
    size_t m_readAheadSize = 0;
    uint64_t m_readAheadOffset = 0;
};

} // namespace platform::cfb
