// Bounds-checked reading of big-endian font data. Reading past the end sets the failed flag and
// yields 0, so a parser checks once after a group of fields.
#pragma once

#include <cstdint>

namespace fontengine {

class ByteReader {
public:
    // Starting exactly at the end is allowed; only a position beyond it begins as failed.
    ByteReader(const uint8_t* data, uint32_t size, uint32_t position = 0)
        : m_data(data)
        , m_size(size)
        , m_position(position)
        , m_failed(position > size)
    {
    }

    bool Failed() const { return m_failed; }
    uint32_t Position() const { return m_position; }
    uint32_t Remaining() const { return m_failed ? 0 : m_size - m_position; }
    const uint8_t* Here() const { return m_data + m_position; }

    // Position never exceeds size in a reader that has not failed, so the subtraction cannot wrap
    // and a huge count is refused. One refusal is permanent: later reads fail too, even those that
    // would fit.
    bool Has(uint32_t count)
    {
        if (m_failed || count > m_size - m_position)
            m_failed = true;
        return !m_failed;
    }
    void Skip(uint32_t count)
    {
        if (Has(count))
            m_position += count;
    }
    // Reads all the bytes or none: on failure the position stays put. Beyond 4 bytes the first
    // ones would be shifted out of the result.
    uint32_t Unsigned(int bytes)
    {
        if (!Has(uint32_t(bytes)))
            return 0;
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v = v << 8 | m_data[m_position++];
        return v;
    }
    uint8_t U8()
    {
        if (m_failed || m_position >= m_size) {
            m_failed = true;
            return 0;
        }
        return m_data[m_position++];
    }
    int8_t S8() { return int8_t(U8()); }
    uint16_t U16()
    {
        if (m_failed || m_size - m_position < 2) {
            m_failed = true;
            return 0;
        }
        uint16_t v = uint16_t(m_data[m_position] << 8 | m_data[m_position + 1]);
        m_position += 2;
        return v;
    }
    int16_t S16() { return int16_t(U16()); }
    uint32_t U24() { return Unsigned(3); }
    int32_t S24()
    {
        uint32_t v = Unsigned(3);
        // Moves the 24-bit sign into bit 31 so that the arithmetic shift copies it down: FF FF FE
        // becomes 0xFFFFFE00, then -2.
        return int32_t(v << 8) >> 8;
    }

private:
    const uint8_t* m_data;
    uint32_t m_size;
    uint32_t m_position;
    bool m_failed;
};

// Unlike ByteReader this checks no bounds, so the caller must know that the bytes at p are
// readable.
inline uint32_t ReadBigEndian(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

} // namespace fontengine
