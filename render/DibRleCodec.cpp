/*
 * Packs and unpacks DIB pixels as 8-bit and 4-bit run-length codes, working on plain buffers of
 * the caller without any header. The encoder codes one row at a time into a scratch line through a
 * bounded writer, copies it out once it is known to fit, and closes the image with an end mark.
 * The decoder is one loop over byte pairs, shared by both depths through a template flag. Failures
 * answer 0, and the output buffer may be partly written by then. No state is kept between calls.
 */
#include "render/DibRleCodec.h"

#include <cstring>
#include <vector>

namespace {

// Appends bytes to a bounded buffer; remembers an overflow instead of writing past the end.
class CodeWriter {
public:
    CodeWriter(BYTE* out, size_t capacity)
        : m_out(out)
        , m_capacity(capacity)
    {
    }
    void Put(BYTE b)
    {
        if (m_size < m_capacity)
            m_out[m_size] = b;
        else
            m_overflow = true;
        // Counts on even when nothing is stored, but Size answers 0 after an overflow. A coded row
        // has at least its two end-of-line bytes, so 0 cannot be mistaken for a valid length.
        ++m_size;
    }
    void Put(BYTE a, BYTE b)
    {
        Put(a);
        Put(b);
    }
    void PutBytes(const BYTE* bytes, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            Put(bytes[i]);
    }
    size_t Size() const { return m_overflow ? 0 : m_size; }

private:
    BYTE* m_out;
    size_t m_capacity;
    size_t m_size = 0;
    bool m_overflow = false;
};

// Codes one row as runs, literal groups and an end-of-line pair. The row 1 2 3 3 3 becomes 1 1, 1
// 2, 3 3, 0 0.
size_t EncodeRowRle8(const BYTE* p, size_t n, BYTE* out, size_t capacity)
{
    CodeWriter w(out, capacity);
    size_t i = 0;
    while (i < n) {
        if (i == n - 1) {
            w.Put(1, p[i]);
            ++i;
        } else if (p[i + 1] == p[i]) {
            size_t len = 2;
            while (i + len < n && p[i + len] == p[i] && len < 255)
                ++len;
            w.Put(BYTE(len), p[i]);
            i += len;
        } else {
            // Neighbours p[i] and p[i + 1] differ here, so a literal group starts with two pixels
            // and grows until one repeats or 255 are reached.
            size_t len = 2;
            while (i + len < n && p[i + len] != p[i + len - 1] && len < 255)
                ++len;
            // The pixel that repeats its predecessor starts the following run.
            if (i + len < n && p[i + len] == p[i + len - 1] && len > 1)
                --len;
            // Literal groups need at least 3 pixels, because a 0 followed by 0, 1 or 2 is an
            // escape code. Shorter groups go out as runs of one. An odd group gets a filler byte,
            // so codes start at even offsets.
            if (len >= 3) {
                w.Put(0, BYTE(len));
                w.PutBytes(p + i, len);
                if (len & 1)
                    w.Put(0);
            } else {
                for (size_t k = 0; k < len; ++k)
                    w.Put(1, p[i + k]);
            }
            i += len;
        }
    }
    w.Put(0, 0);
    return w.Size();
}

// Compares whole bytes, that is pairs of pixels, while the counts written are in pixels. The bytes
// 12 34 55 55 (hex) become 00 04 12 34, then 04 55, then 00 00.
size_t EncodeRowRle4(const BYTE* b, size_t m, bool oddWidth, BYTE* out, size_t capacity)
{
    CodeWriter w(out, capacity);
    size_t j = 0;
    while (j < m) {
        if (j == m - 1) {
            w.Put(oddWidth ? 1 : 2, b[j]);
            ++j;
        } else if (b[j + 1] == b[j]) {
            // Counts grow by 2 per byte and stop at 254, the largest even number that fits the
            // count byte.
            size_t count = 4, bytes = 2;
            while (j + bytes < m && b[j + bytes] == b[j] && count < 254) {
                count += 2;
                ++bytes;
            }
            w.Put(BYTE(count), b[j]);
            j += bytes;
        } else {
            size_t count = 4, bytes = 2;
            while (j + bytes < m && b[j + bytes] != b[j + bytes - 1] && count < 254) {
                count += 2;
                ++bytes;
            }
            // In a row of odd width the low half of the last byte is not a pixel and is left out
            // of the count.
            if (j + bytes == m && oddWidth)
                count -= 1;
            if (j + bytes < m && b[j + bytes] == b[j + bytes - 1] && count > 1) {
                count -= 2;
                --bytes;
            }
            if (count >= 3) {
                size_t used = (count + 1) / 2;
                w.Put(0, BYTE(count));
                w.PutBytes(b + j, used);
                if (used & 1)
                    w.Put(0);
            } else {
                for (size_t left = count, k = 0; left > 0; ++k) {
                    BYTE pixels = left == 1 ? 1 : 2;
                    w.Put(pixels, b[j + k]);
                    left -= pixels;
                }
            }
            j += bytes;
        }
    }
    w.Put(0, 0);
    return w.Size();
}

template <bool FourBit>
DWORD EncodeImage(const BYTE* bits, BYTE* dest, DWORD capacity, int bitsPerRow, int rows)
{
    if (!bits || !dest || bitsPerRow <= 0 || rows <= 0)
        return 0;
    const DWORD stride = DibRowStride(bitsPerRow);
    // Only the bytes that hold pixels are coded, not the row padding. A 4-bit row of 5 pixels has
    // 20 bits, so 3 bytes are used and the width counts as odd.
    const size_t used = (size_t(bitsPerRow) + 7) / 8;
    const bool oddWidth = FourBit && (bitsPerRow / 4) % 2 == 1;
    // A row byte costs at most two code bytes, and the end-of-line pair adds two more, so a line
    // always fits.
    std::vector<BYTE> row(stride), line(size_t(stride) * 2 + 2);
    size_t total = 0;
    for (int r = 0; r < rows; ++r) {
        std::memcpy(row.data(), bits + size_t(r) * stride, stride);
        size_t n = FourBit ? EncodeRowRle4(row.data(), used, oddWidth, line.data(), line.size())
                           : EncodeRowRle8(row.data(), used, line.data(), line.size());
        // The extra 2 keep room for the end mark written after the last row.
        if (n == 0 || total + n + 2 > capacity)
            return 0;
        std::memcpy(dest + total, line.data(), n);
        total += n;
    }
    dest[total++] = 0;
    dest[total++] = 1;
    return DWORD(total);
}

// Bounded reader and writer shared by the decoders.
struct DecodeState {
    // DecodeImage fills these fields by position, so their order must match its initializer.
    const BYTE* code;
    DWORD codeSize;
    DWORD in = 0;
    BYTE* dest;
    DWORD destSize;
    DWORD out = 0;

    bool Read(BYTE& b)
    {
        if (in >= codeSize)
            return false;
        b = code[in++];
        return true;
    }
};

template <bool FourBit>
DWORD DecodeImage(const BYTE* code, DWORD codeSize, BYTE* dest, DWORD destSize, DWORD rowStride)
{
    if (!code || !dest)
        return 0;
    DecodeState s { code, codeSize, 0, dest, destSize, 0 };
    DWORD rowStart = 0;
    bool highNibble = true; // RLE4: the next pixel goes into the high nibble of dest[out]
    auto putPixel = [&](BYTE pixel) {
        if (!FourBit) {
            if (s.out >= s.destSize)
                return false;
            s.dest[s.out++] = pixel;
            return true;
        }
        if (s.out >= s.destSize)
            return false;
        // Storing the high half clears the low one; the position moves on only after the low half
        // is filled.
        if (highNibble) {
            s.dest[s.out] = BYTE(pixel << 4);
        } else {
            s.dest[s.out] = BYTE(s.dest[s.out] | (pixel & 0x0F));
            ++s.out;
        }
        highNibble = !highNibble;
        return true;
    };
    // Closes a half-filled byte at the end of a line, so the next row starts on a new byte. Three
    // 4-bit pixels take two bytes.
    auto flushNibble = [&] {
        if (FourBit && !highNibble) {
            ++s.out;
            highNibble = true;
        }
    };
    for (;;) {
        BYTE first, second;
        if (!s.Read(first) || !s.Read(second))
            return 0;
        if (first > 0) {
            for (int k = 0; k < first; ++k) {
                // A 4-bit run alternates the two halves of its byte, high half first: 03 12 (hex)
                // gives the pixels 1, 2, 1.
                BYTE pixel = FourBit ? BYTE((k & 1) ? (second & 0x0F) : (second >> 4)) : second;
                if (!putPixel(pixel))
                    return 0;
            }
            continue;
        }
        switch (second) {
        case 0: // end of line
            flushNibble();
            // With a stride the position jumps to the start of the next row and skipped bytes keep
            // their contents. Without one, zeros fill the row up to a multiple of 4: five bytes
            // get three more.
            if (rowStride) {
                rowStart += rowStride;
                if (rowStart > s.destSize)
                    return 0;
                s.out = rowStart;
            } else {
                while (s.out % 4) {
                    if (s.out >= s.destSize)
                        return 0;
                    s.dest[s.out++] = 0;
                }
            }
            break;
        case 1: // end of bitmap
            flushNibble();
            return s.out;
        case 2: // delta: never written by our encoder; taken as an escape without operands
            break;
        default: {
            DWORD count = second;
            DWORD bytes = FourBit ? (count + 1) / 2 : count;
            // s.in never exceeds codeSize here, so the subtraction cannot wrap.
            if (bytes > s.codeSize - s.in)
                return 0;
            for (DWORD k = 0; k < count; ++k) {
                BYTE b = s.code[s.in + (FourBit ? k / 2 : k)];
                BYTE pixel = FourBit ? BYTE((k & 1) ? (b & 0x0F) : (b >> 4)) : b;
                if (!putPixel(pixel))
                    return 0;
            }
            // Skips the filler byte after an odd number of bytes: five 4-bit pixels take 3 bytes
            // plus 1.
            s.in += bytes + (bytes & 1);
            if (s.in > s.codeSize)
                return 0;
            break;
        }
        }
    }
}

} // namespace

// The row length is given in bits, not pixels: 40 for five 8-bit pixels.
DWORD EncodeRle8(const BYTE* bits, BYTE* dest, DWORD capacity, int bitsPerRow, int rows)
{
    return EncodeImage<false>(bits, dest, capacity, bitsPerRow, rows);
}

DWORD EncodeRle4(const BYTE* bits, BYTE* dest, DWORD capacity, int bitsPerRow, int rows)
{
    return EncodeImage<true>(bits, dest, capacity, bitsPerRow, rows);
}

DWORD DecodeRle8(const BYTE* code, DWORD codeSize, BYTE* dest, DWORD destSize)
{
    return DecodeImage<false>(code, codeSize, dest, destSize, 0);
}

DWORD DecodeRle4(const BYTE* code, DWORD codeSize, BYTE* dest, DWORD destSize)
{
    return DecodeImage<true>(code, codeSize, dest, destSize, 0);
}

DWORD DecodeRle8Rows(const BYTE* code, DWORD codeSize, BYTE* dest, DWORD destSize, DWORD stride)
{
    // DecodeImage reads a stride of 0 as a request for padded rows, so it is refused here.
    if (stride == 0)
        return 0;
    return DecodeImage<false>(code, codeSize, dest, destSize, stride);
}
