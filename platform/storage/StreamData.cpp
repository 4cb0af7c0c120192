/*
 * Holds one stream's bytes in one of two forms: on file behind m_reader, or in m_bytes once
 * something has changed them. ReadOutside serves the file form from the mapping, by a read
 * straight into the caller's buffer, or through the read-ahead buffer, in that order. The first
 * Write or change of size calls MoveToMemory, which drops the reader. m_window points into either
 * mapped memory or the read-ahead buffer, and m_windowMapping tells which.
 */
#include "platform/storage/StreamData.h"

#include <algorithm>
#include <new>

#include "platform/storage/StorageTypes.h"

namespace platform::cfb {

StreamData::StreamData(std::shared_ptr<CompoundFileReader> reader, const DirEntry& entry)
    : m_reader(std::move(reader))
    , m_entry(entry)
{
}

uint64_t StreamData::Size() const
{
    return m_reader ? m_reader->StreamSize(m_entry) : m_bytes.size();
}

// A failure is not remembered, so a later call tries again.
HRESULT StreamData::Prepare()
{
    if (!m_reader || m_prepared)
        return S_OK;
    HRESULT hr = m_reader->Extent(m_entry, m_extent);
    if (SUCCEEDED(hr))
        m_prepared = true;
    return hr;
}

HRESULT StreamData::ReadOutside(uint64_t offset, void* out, size_t count, size_t& got)
{
    got = 0;
    uint64_t size = Size();
    if (offset >= size || count == 0)
        return S_OK;
    // Cut to what is left: with 100 bytes in the stream, 20 asked for at 90 become 10.
    count = size_t(std::min<uint64_t>(count, size - offset));
    if (!m_reader) {
        std::memcpy(out, m_bytes.data() + offset, count);
        got = count;
        return S_OK;
    }
    HRESULT hr = Prepare();
    if (FAILED(hr))
        return hr;
    uint64_t begin = 0;
    size_t length = 0;
    const uint8_t* data = nullptr;
    // The window is kept even when the run ends before the request does; such a request goes on to
    // a plain read below.
    if (m_reader->MappedRun(m_extent, offset, MappedWindowBytes, data, begin, length)) {
        m_window = data;
        m_windowOffset = begin;
        m_windowSize = length;
        m_windowMapping = m_reader->Mapping();
        if (offset + count <= begin + length) {
            if (!m_windowMapping->CopyOut(out, data + (offset - begin), count))
                return STG_E_READFAULT;
            got = count;
            return S_OK;
        }
    }
    if (count >= DirectReadBytes || m_reader->Mapping()) {
        if (FAILED(hr = m_reader->Read(m_extent, offset, static_cast<uint8_t*>(out), count)))
            return hr;
        got = count;
        return S_OK;
    }
    if (FAILED(hr = ReadAhead(offset, count, size))) {
        // The file may lack only bytes past the request: read the request alone.
        if ((hr != STG_E_READFAULT && hr != STG_E_DOCFILECORRUPT)
            || FAILED(hr = m_reader->Read(m_extent, offset, static_cast<uint8_t*>(out), count)))
            return hr;
        got = count;
        return S_OK;
    }
    // The count is below DirectReadBytes here, so the copy stays inside the window as long as
    // ReadAheadBytes less a page offset is no smaller than that.
    std::memcpy(out, m_window + (offset - m_windowOffset), count);
    got = count;
    return S_OK;
}

// Makes the window cover the request, or keeps it when it already does. If ReadAheadBytes were
// 65536 and offset lay 1000 bytes into a page, the fill would be 64536 bytes, or less at the end
// of the stream.
HRESULT StreamData::ReadAhead(uint64_t offset, size_t count, uint64_t size)
{
    if (m_window && !m_windowMapping && offset >= m_windowOffset
        && offset + count <= m_windowOffset + m_windowSize)
        return S_OK;
    size_t capacity = size_t(std::min<uint64_t>(ReadAheadBytes, size - offset));
    if (capacity > m_readAheadCapacity) {
        // aligned_alloc wants a multiple of the alignment: with 4096-byte pages, 5000 becomes
        // 8192.
        size_t bytes = (capacity + PageBytes - 1) / PageBytes * PageBytes;
        m_readAhead.reset(static_cast<uint8_t*>(std::aligned_alloc(PageBytes, bytes)));
        m_readAheadCapacity = m_readAhead ? capacity : 0;
    }
    // The old window goes first: its buffer may just have been freed or is about to be
    // overwritten, and a failed read must not leave it in place.
    m_window = nullptr;
    m_windowSize = 0;
    m_windowMapping = nullptr;
    if (!m_readAhead)
        return STG_E_INSUFFICIENTMEMORY;
    // Ending the fill on a page of the file starts the next one on a page.
    size_t fill = std::min<size_t>(ReadAheadBytes - m_reader->PageOffset(m_extent, offset), capacity);
    HRESULT hr = m_reader->Read(m_extent, offset, m_readAhead.get(), fill);
    if (FAILED(hr))
        return hr;
    m_window = m_readAhead.get();
    m_windowSize = fill;
    m_windowOffset = offset;
    return S_OK;
}

HRESULT StreamData::MoveToMemory()
{
    if (!m_reader)
        return S_OK;
    HRESULT hr = Prepare();
    if (FAILED(hr))
        return hr;
    try {
        // Read into a local, so that a failure leaves the stream in its file form.
        std::vector<uint8_t> bytes(static_cast<size_t>(Size()));
        if (!bytes.empty() && FAILED(hr = m_reader->Read(m_extent, 0, bytes.data(), bytes.size())))
            return hr;
        m_bytes = std::move(bytes);
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    m_reader.reset();
    m_extent = StreamExtent();
    m_window = nullptr;
    m_windowSize = 0;
    m_windowMapping = nullptr;
    m_readAhead.reset();
    m_readAheadCapacity = 0;
    return S_OK;
}

HRESULT StreamData::Write(uint64_t offset, const void* in, size_t count)
{
    if (count == 0)
        return S_OK;
    // Subtracting avoids the overflow that offset + count could have.
    if (offset > MaxSize || count > MaxSize - offset)
        return STG_E_MEDIUMFULL;
    HRESULT hr = MoveToMemory();
    if (FAILED(hr))
        return hr;
    try {
        // A gap is zero-filled: writing 4 bytes at 20 to a stream of 10 makes it 24 long, with
        // zeros from 10 to 19.
        if (offset + count > m_bytes.size())
            m_bytes.resize(size_t(offset + count));
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    std::memcpy(m_bytes.data() + offset, in, count);
    return S_OK;
}

HRESULT StreamData::SetSize(uint64_t size)
{
    if (size > MaxSize)
        return STG_E_MEDIUMFULL;
    // An unchanged size leaves the stream in its file form; even shrinking loads the whole of it
    // first.
    if (size == Size())
        return S_OK;
    HRESULT hr = MoveToMemory();
    if (FAILED(hr))
        return hr;
    try {
        m_bytes.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    return S_OK;
}

} // namespace platform::cfb
