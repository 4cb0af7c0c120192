/*
 * Reads and writes a clip's RIFF WAVE header, delivers its samples and turns byte positions into
 * milliseconds. `ReadHeader` or `WriteHeader` sets the format and the data bounds, and the
 * reading, range and time methods work from those. Range and cursor positions are file offsets,
 * with the first sample at the data start plus the header size. Writing a header and loading from
 * an archive both make a new store item first and let go of the old file only when that succeeded.
 */
#include "media/WaveClip.h"

#include <algorithm>
#include <cstdint>

#include "media/TempStore.h"
#include "platform/framework/CArchive.h"
#include "platform/framework/Exceptions.h"

IMPLEMENT_SERIAL(WaveClip, SoundClip, 1)

namespace {

// The cap of the time results, which also stands for endless play; one millisecond less than 24
// hours.
constexpr DWORD LongestMs = 86399999;
// 12 bytes of RIFF header, 8 + 16 of format chunk and 8 of data chunk header.
constexpr DWORD WrittenHeaderSize = 44;

WORD Le16(const BYTE* p)
{
    return WORD(p[0] | p[1] << 8);
}

// Each byte is widened before its shift, since a top byte of 0x80 or more would not fit a signed
// int. The bytes 44 AC 00 00 (hex) give 44100.
DWORD Le32(const BYTE* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

void PutLe16(BYTE* p, DWORD v)
{
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
}

// PutLe16 keeps only the low 16 bits, so the whole value can be passed for the lower half.
void PutLe32(BYTE* p, DWORD v)
{
    PutLe16(p, v);
    PutLe16(p + 2, v >> 16);
}

// The formats the mixer can convert: 8 or 16 bits, one or two channels, a rate above 0.
bool IsPlayable(DWORD channels, DWORD rate, DWORD bits)
{
    return (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && rate > 0 && rate <= 200000;
}

} // namespace

WaveClip::WaveClip() = default;

WaveClip& WaveClip::operator=(const WaveClip& source)
{
    if (this != &source) {
        CopyClip(source);
        m_format = source.m_format;
        m_headerSize = source.m_headerSize;
        m_hasHeader = source.m_hasHeader;
    }
    return *this;
}

// Walks the chunks with the mmio calls and stores the format and bounds only after the last check,
// so a rejected header does not replace those values.
int WaveClip::ReadHeader(int resetRange)
{
    m_lastError = ClipNoError;
    if (!Open())
        return 1;
    auto fail = [this](LONG error) {
        m_lastError = error;
        if (!m_keepOpen)
            Close(0);
        return 1;
    };
    // The WAVE data may begin inside a larger file, so the search starts at the data start and not
    // at 0.
    if (!Seek(LONG(m_dataStart)))
        return fail(ClipSeekFailed);
    MMCKINFO riff {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(m_file, &riff, nullptr, MMIO_FINDRIFF) != 0)
        return fail(ClipNotWave);
    MMCKINFO format {};
    format.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(m_file, &format, &riff, MMIO_FINDCHUNK) != 0)
        return fail(ClipNoFormat);
    BYTE record[16];
    // Only the first 16 bytes matter here; a longer format chunk is accepted and a shorter one
    // refused.
    if (format.cksize < sizeof record
        || mmioRead(m_file, reinterpret_cast<LPSTR>(record), sizeof record) != LONG(sizeof record))
        return fail(ClipShortRead);
    // Leaves the format chunk, skipping any bytes not read, so that the next search starts at a
    // chunk boundary.
    if (mmioAscend(m_file, &format, 0) != 0)
        return fail(ClipAscendFailed);
    DWORD channels = Le16(record + 2), rate = Le32(record + 4), bits = Le16(record + 14);
    if (Le16(record) != 1 || !IsPlayable(channels, rate, bits))
        return fail(ClipBadFormat);
    MMCKINFO data {};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(m_file, &data, &riff, MMIO_FINDCHUNK) != 0 || data.dwDataOffset < m_dataStart)
        return fail(ClipNotWave);
    // The samples must be in the file.
    LONG fileSize = mmioSeek(m_file, 0, SEEK_END);
    // Added in 64 bits: a chunk size of 0xFFFFFFF0 at offset 44 would wrap to 28 in 32 bits and
    // pass the check.
    uint64_t samplesEnd = uint64_t(data.dwDataOffset) + data.cksize;
    if (fileSize < 0 || samplesEnd > uint64_t(fileSize))
        return fail(ClipShortRead);
    m_format.bitsPerSample = LONG(bits);
    m_format.channels = LONG(channels);
    m_format.rate = LONG(rate);
    m_format.byteLength = data.cksize;
    m_format.UpdateFromLength();
    // Everything before the first sample counts as header, other chunks included: samples at 544
    // in a clip starting at 500 give 44.
    m_headerSize = data.dwDataOffset - m_dataStart;
    m_dataEnd = std::max(m_dataEnd, DWORD(samplesEnd));
    if (resetRange) {
        m_rangeStart = data.dwDataOffset;
        m_rangeEnd = DWORD(samplesEnd);
    }
    // The read position goes to the range start even when the range itself is kept.
    m_readCursor.position = m_rangeStart;
    m_hasHeader = TRUE;
    if (!m_keepOpen)
        Close(0);
    return 0;
}

int WaveClip::WriteHeader(const PcmFormat& format, DWORD n)
{
    m_lastError = ClipNoError;
    DWORD item = 0;
    // Asks for room for the samples too, though only the header is written here.
    HMMIO file = TempStoreCreateItem(&item, WrittenHeaderSize + n);
    if (!file) {
        m_lastError = ClipBadFormat;
        return 1;
    }
    Close(m_storeItem != 0);
    m_storeItem = item;
    m_file = file;
    MMCKINFO riff {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    MMCKINFO fmt { mmioFOURCC('f', 'm', 't', ' '), 16, 0, 0, 0 };
    BYTE record[16];
    DWORD bits = DWORD(format.bitsPerSample), channels = DWORD(format.channels), rate = DWORD(format.rate);
    PutLe16(record, 1);
    PutLe16(record + 2, channels);
    PutLe32(record + 4, rate);
    // For 16-bit stereo at 44100 this is 176400 bytes a second, and the next field is 4 bytes a
    // frame.
    PutLe32(record + 8, channels * rate * bits / 8);
    PutLe16(record + 12, bits / 8 * channels);
    PutLe16(record + 14, bits);
    if (mmioCreateChunk(file, &riff, MMIO_CREATERIFF) != 0 || mmioCreateChunk(file, &fmt, 0) != 0
        || mmioWrite(file, reinterpret_cast<const char*>(record), sizeof record) != LONG(sizeof record)) {
        m_lastError = ClipBadFormat;
        return 1;
    }
    if (mmioAscend(file, &fmt, 0) != 0) {
        m_lastError = ClipAscendFailed;
        return 1;
    }
    MMCKINFO data { mmioFOURCC('d', 'a', 't', 'a'), 0, 0, 0, 0 };
    if (mmioCreateChunk(file, &data, 0) != 0) {
        m_lastError = ClipBadFormat;
        return 1;
    }
    char name[MAX_PATH];
    TempStoreGetItemName(item, name, MAX_PATH);
    m_fileName = name;
    m_dataStart = 0;
    m_headerSize = WrittenHeaderSize;
    // The range already covers the n bytes that the caller has still to write behind the header.
    m_rangeStart = m_readCursor.position = WrittenHeaderSize;
    m_keepOpen = 1;
    m_dataEnd = m_rangeEnd = WrittenHeaderSize + n;
    m_format.bitsPerSample = format.bitsPerSample;
    m_format.channels = format.channels;
    m_format.rate = format.rate;
    m_format.byteLength = n;
    m_format.UpdateFromLength();
    m_hasHeader = TRUE;
    if (mmioAscend(file, &data, 0) != 0 || mmioAscend(file, &riff, 0) != 0) {
        m_lastError = ClipAscendFailed;
        return 1;
    }
    return 0;
}

LONG WaveClip::ReadData(void* buffer, DWORD n)
{
    if (!m_keepOpen && !Open())
        return 0;
    DWORD position = m_readCursor.position;
    DWORD want = n ? n : (m_rangeEnd > position ? m_rangeEnd - position : 0);
    // These cursors move by the n asked for, before the read; the read cursor moves by the bytes
    // that really came.
    for (auto& cursor : m_cursors)
        cursor->Advance(n);
    auto* out = static_cast<char*>(buffer);
    DWORD total = 0;
    // One pass ends at the range end at the latest. Looping over 44 to 1044 from position 844, a
    // request for 500 bytes takes 200, then 300 from 44. A pass that brings nothing ends the loop.
    while (total < want) {
        position = m_readCursor.position;
        DWORD available = m_rangeEnd > position ? m_rangeEnd - position : 0;
        LONG read = ReadAt(out + total, LONG(std::min(want - total, available)));
        if (read <= 0)
            break;
        m_readCursor.Advance(DWORD(read));
        total += DWORD(read);
    }
    if (!m_keepOpen)
        Close(0);
    return LONG(total);
}

void WaveClip::SetPlayRange(DWORD offset, DWORD length)
{
    // An offset past the samples starts at the first sample instead of failing.
    if (offset > m_format.byteLength)
        offset = 0;
    // Keeps 16-bit samples whole by rounding the offset up and the length down: 101 and 51 become
    // 102 and 50.
    if (m_format.bitsPerSample == 16) {
        offset += offset & 1;
        length -= length & 1;
    }
    uint64_t start = uint64_t(m_dataStart) + m_headerSize + offset;
    uint64_t end = start + length;
    m_rangeStart = DWORD(std::min<uint64_t>(start, m_dataEnd));
    // Length 0 means up to the data end, as does a length that reaches beyond it. The read
    // position is not moved here.
    m_rangeEnd = length == 0 || end > m_dataEnd ? m_dataEnd : DWORD(end);
}

void WaveClip::SetPlayRangeMs(DWORD startMs, DWORD endMs)
{
    double perMs = m_format.bytesPerMillisecond;
    // An end not after the start gives length 0, hence play to the data end. At 16 bytes a
    // millisecond, 1000 to 3000 gives offset 16000 and length 32000.
    DWORD length = endMs > startMs ? DWORD((endMs - startMs) * perMs) : 0;
    SetPlayRange(DWORD(startMs * perMs), length);
}

// Narrower than what `ReadHeader` accepts: a clip at 8000 Hz loads but is not supported until
// converted.
int WaveClip::IsSupportedFormat() const
{
    LONG rate = m_format.rate;
    return (rate == 11025 || rate == 22050 || rate == 44100)
        && (m_format.bitsPerSample == 8 || m_format.bitsPerSample == 16)
        && (m_format.channels == 1 || m_format.channels == 2);
}

DWORD WaveClip::ToMs(double bytes) const
{
    // Without a format there is no rate to divide by. The cap below also keeps large values within
    // a DWORD.
    if (m_format.bytesPerMillisecond <= 0)
        return 0;
    return DWORD(std::min<double>(bytes / m_format.bytesPerMillisecond, LongestMs));
}

DWORD WaveClip::TotalPlayMs() const
{
    // Looping with count 0 is endless. Otherwise the count gives the repeats, so a count of 2
    // plays the range three times.
    if (m_looping && m_loopCount == 0)
        return LongestMs;
    return ToMs(double(RangeLength()) * (double(m_loopCount) + 1));
}

DWORD WaveClip::RangeStartMs() const
{
    return ToMs(double(m_rangeStart) - m_dataStart - m_headerSize);
}

DWORD WaveClip::RangeEndMs() const
{
    return ToMs(double(m_rangeEnd) - m_dataStart - m_headerSize);
}

DWORD WaveClip::PositionMs(LONG identifier)
{
    PlayCursor* cursor = CursorOrRead(identifier);
    return cursor && cursor->position > m_rangeStart ? ToMs(cursor->position - m_rangeStart) : 0;
}

DWORD WaveClip::RemainingMs(LONG identifier)
{
    PlayCursor* cursor = CursorOrRead(identifier);
    if (!cursor)
        return 0;
    if (cursor->looping && cursor->loopsLeft == 0)
        return LongestMs;
    // The rest of the current pass, plus a full range for each loop left: 400 bytes to go, two
    // loops left and a range of 1000 make 2400.
    double left = cursor->position < m_rangeEnd ? m_rangeEnd - cursor->position : 0;
    if (cursor->looping)
        left += double(cursor->loopsLeft) * RangeLength();
    return ToMs(left);
}

DWORD WaveClip::ElapsedMs(LONG identifier)
{
    PlayCursor* cursor = CursorOrRead(identifier);
    if (!cursor || (cursor->looping && cursor->loopsLeft == 0))
        return 0;
    double done = cursor->position > m_rangeStart ? cursor->position - m_rangeStart : 0;
    // Passes already done are the clip's count less the loops left, so 3 and 1 give two full
    // ranges. The floor of 0 covers a cursor with more loops left than the clip's count.
    if (m_looping)
        done += double(std::max<LONG>(m_loopCount - (cursor->looping ? cursor->loopsLeft : 0), 0))
            * RangeLength();
    return ToMs(done);
}

void WaveClip::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The length goes ahead of the base class's data because loading needs it to make an item
        // with enough room.
        ar << DWORD(m_dataEnd - m_dataStart);
        SoundClip::Serialize(ar);
        return;
    }
    DWORD count = 0;
    ar >> count;
    DWORD item = 0;
    HMMIO file = TempStoreCreateItem(&item, count);
    if (!file)
        AfxThrowArchiveException(CArchiveException::generic);
    Close(m_storeItem != 0);
    m_storeItem = item;
    m_file = file;
    char name[MAX_PATH];
    TempStoreGetItemName(item, name, MAX_PATH);
    m_fileName = name;
    SoundClip::Serialize(ar);
    // The restored bounds must agree with the length stored in front of them.
    if (DataLength() != count)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // Closing flushes what was written before the file is opened again. The header is then read
    // with 0, which leaves the play range alone.
    TempStoreCloseItem(m_file);
    m_file = nullptr;
    if (Open())
        ReadHeader(0);
}
