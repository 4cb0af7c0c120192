/*
 * Plays PCM samples through waveOut by cycling a ring of equally sized buffers. OpenRing opens the
 * device and links the ring; WriteCurrent then fills the buffer at m_current, and Submit queues it
 * and steps on. WriteLookAhead and AdvanceLookAhead move a second cursor round the ring until it
 * meets m_current. Both paths share m_fresh, which tells whether the next write may replace a
 * buffer's contents, so they cannot be interleaved within one buffer. Reset closes the device but
 * keeps the ring memory, so teardown resets first and frees afterwards.
 */
#include "media/WaveOutDevice.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/GlobalMemory.h"

IMPLEMENT_DYNAMIC(SoundDeviceBase, CObject)
IMPLEMENT_DYNAMIC(WaveOutDevice, SoundDeviceBase)

int SoundDeviceBase::Close()
{
    Reset();
    return 1;
}

int SoundDeviceBase::Attach(LONG value)
{
    m_state = 0;
    m_attached = value;
    return 1;
}

WaveOutDevice::WaveOutDevice()
{
    m_format.duration = 400;
    m_format.UpdateFromDuration();
    WAVEOUTCAPSA caps {};
    // If neither query succeeds the mask stays 0, and SetFormat then finds no format that matches.
    if (waveOutGetDevCaps(WAVE_MAPPER, &caps, 52) == MMSYSERR_NOERROR
        || waveOutGetDevCaps(0, &caps, 52) == MMSYSERR_NOERROR)
        m_supportedFormats = caps.dwFormats;
    else
        m_lastError = Unsupported;
}

WaveOutDevice::~WaveOutDevice()
{
    CloseRing();
}

// BufferBytes follows the new format at once while the ring's blocks keep their allocated size, so
// OpenRing has to run before the next write.
void WaveOutDevice::CopySettings(const WaveOutDevice& source)
{
    m_lookAhead = source.m_lookAhead;
    m_format = source.m_format;
    m_bufferCount = source.m_bufferCount;
    m_lastError = source.m_lastError;
    m_window = source.m_window;
}

// Maps a format to its bit in dwFormats: four bits per rate group, in the order 8-bit mono, 8-bit
// stereo, 16-bit mono, 16-bit stereo. At 22050 Hz, 16-bit stereo gives 8 << 4 = 0x80.
DWORD WaveOutDevice::FormatBit(const PcmFormat& format)
{
    DWORD bit = format.bitsPerSample == 16 ? (format.channels == 2 ? 8 : 4) : (format.channels == 2 ? 2 : 1);
    if (format.rate > 34999)
        return bit << 8;
    return format.rate >= 15000 ? bit << 4 : bit;
}

void WaveOutDevice::SetFormat(PcmFormat& request)
{
    m_lastError = NoError;
    const LONG rate = request.rate, channels = request.channels;
    if (request.bitsPerSample == m_format.bitsPerSample && request.channels == m_format.channels
        && request.rate == m_format.rate)
        return;
    // Gives up rate first, then sample width, then stereo. Dropping to 8 bits restores the rate
    // asked for: 44100 Hz 16-bit stereo tries 22050 and 11025, then 44100, 22050 and 11025 at 8
    // bits, and last 11025 Hz 8-bit mono. m_lastError stays Unsupported even when a lowered format
    // is accepted.
    while (!(FormatBit(request) & m_supportedFormats)) {
        m_lastError = Unsupported;
        if (request.rate > 11025) {
            request.rate /= 2;
            request.channels = std::max(request.channels, channels);
        } else if (request.bitsPerSample > 8) {
            request.bitsPerSample /= 2;
            request.rate = std::max(request.rate, rate);
            request.channels = std::max(request.channels, channels);
        } else if (request.channels > 1) {
            request.channels = 1;
        } else {
            break;
        }
    }
    m_format.bitsPerSample = request.bitsPerSample;
    m_format.channels = request.channels;
    m_format.rate = request.rate;
    m_format.UpdateFromDuration();
}

int WaveOutDevice::Open(HWND window)
{
    PCMWAVEFORMAT format {};
    format.wf.wFormatTag = WAVE_FORMAT_PCM;
    format.wf.nChannels = WORD(m_format.channels);
    format.wf.nSamplesPerSec = DWORD(m_format.rate);
    format.wf.nAvgBytesPerSec = DWORD(m_format.bytesPerMillisecond * 1000);
    format.wf.nBlockAlign = WORD(m_format.channels * m_format.bitsPerSample / 8);
    format.wBitsPerSample = WORD(m_format.bitsPerSample);
    auto* asked = reinterpret_cast<LPCWAVEFORMATEX>(&format);
    m_window = window;
    for (int attempt = 0; attempt < 2; ++attempt)
        if (waveOutOpen(&m_handle, WAVE_MAPPER, asked, DWORD_PTR(window), 0, CALLBACK_WINDOW)
            == MMSYSERR_NOERROR)
            return 1;
    m_handle = nullptr;
    m_lastError = NotOpened;
    return 0;
}

int WaveOutDevice::Reset()
{
    if (!m_handle)
        return 1;
    // Hands back the queued buffers; while any is still queued, unpreparing it and closing the
    // device fail.
    waveOutReset(m_handle);
    RingEntry* entry = m_current;
    for (size_t i = 0; entry && i < m_ring.size(); ++i, entry = entry->next)
        waveOutUnprepareHeader(m_handle, entry->header, sizeof(WAVEHDR));
    waveOutClose(m_handle);
    m_handle = nullptr;
    return 1;
}

int WaveOutDevice::OpenRing(HWND window)
{
    Reset();
    FreeRing();
    if (!Open(window)) {
        m_lastError = NotOpened;
        return 0;
    }
    const UINT flags = GMEM_MOVEABLE | GMEM_SHARE;
    for (LONG i = 0; i < m_bufferCount; ++i) {
        auto* entry = new RingEntry;
        entry->headerBlock = GlobalAlloc(flags | GMEM_ZEROINIT, sizeof(WAVEHDR));
        entry->sampleBlock = GlobalAlloc(flags, std::max<DWORD>(BufferBytes(), 1));
        // The entry joins the ring before the check, so that FreeRing also releases a
        // half-allocated one.
        m_ring.push_back(entry);
        if (!entry->headerBlock || !entry->sampleBlock) {
            Reset();
            FreeRing();
            return 0;
        }
        entry->header = static_cast<WAVEHDR*>(GlobalLock(entry->headerBlock));
        entry->samples = static_cast<BYTE*>(GlobalLock(entry->sampleBlock));
        entry->header->lpData = reinterpret_cast<LPSTR>(entry->samples);
        entry->header->dwBufferLength = BufferBytes();
        entry->header->dwUser = reinterpret_cast<DWORD_PTR>(entry);
        if (i > 0) {
            m_ring[size_t(i - 1)]->next = entry;
            m_ring[size_t(i - 1)]->header->lpNext = entry->header;
            waveOutPrepareHeader(m_handle, entry->header, sizeof(WAVEHDR));
        }
    }
    m_ring.back()->next = m_ring.front();
    m_ring.back()->header->lpNext = m_ring.front()->header;
    waveOutPrepareHeader(m_handle, m_ring.front()->header, sizeof(WAVEHDR));
    m_current = m_ring.front();
    // With look-ahead 1 and 4 buffers the distance is 2: entry 0 starts its walk at entry 2 and
    // covers 2 and 3. With the defaults, 3 and 4, it is 4, which wraps to the entry itself, so the
    // walk covers the whole ring.
    const size_t count = m_ring.size(), distance = size_t(std::min(m_lookAhead, m_bufferCount)) + 1;
    for (size_t i = 0; i < count; ++i)
        m_ring[i]->lookAhead = m_ring[(i + distance) % count];
    m_fresh = 1;
    // With 4 buffers the first three successful Submit calls answer 1 and the fourth 0, which ends
    // the initial fill.
    m_freeBuffers = m_bufferCount - 1;
    return 1;
}

void WaveOutDevice::CloseRing()
{
    Close();
    FreeRing();
    m_freeBuffers = 0;
}

void WaveOutDevice::FreeRing()
{
    for (RingEntry* entry : m_ring) {
        for (HGLOBAL block : { entry->headerBlock, entry->sampleBlock }) {
            if (block) {
                GlobalUnlock(block);
                GlobalFree(block);
            }
        }
        delete entry;
    }
    m_ring.clear();
    m_current = m_lookAheadCursor = nullptr;
}

void WaveOutDevice::Silence(RingEntry& entry) const
{
    std::memset(entry.samples, m_format.bitsPerSample == 8 ? 0x80 : 0, BufferBytes());
}

// Pads a short block with silence, so nothing from the buffer's last use is heard. The returned
// pointer lets a longer block go on in the next buffer.
const BYTE* WaveOutDevice::CopyInto(RingEntry& entry, const BYTE* data, DWORD length) const
{
    DWORD n = std::min(length, BufferBytes());
    std::memcpy(entry.samples, data, n);
    std::memset(entry.samples + n, m_format.bitsPerSample == 8 ? 0x80 : 0, BufferBytes() - n);
    return data + n;
}

// Each 8-bit sample carries a bias of 128, so one bias is taken off the sum: 200 and 100 give 172.
// Sums out of range are clamped instead of wrapping, so 30000 + 10000 becomes 32767.
const BYTE* WaveOutDevice::MixInto(RingEntry& entry, const BYTE* data, DWORD length) const
{
    DWORD n = std::min(length, BufferBytes());
    BYTE* out = entry.samples;
    if (m_format.bitsPerSample == 8) {
        for (DWORD i = 0; i < n; ++i)
            out[i] = BYTE(std::clamp(int(out[i]) + int(data[i]) - 128, 0, 255));
    } else {
        for (DWORD i = 0; i + 1 < n; i += 2) {
            int sum = int16_t(out[i] | out[i + 1] << 8) + int16_t(data[i] | data[i + 1] << 8);
            auto mixed = uint16_t(int16_t(std::clamp(sum, -32768, 32767)));
            out[i] = BYTE(mixed);
            out[i + 1] = BYTE(mixed >> 8);
        }
    }
    return data + n;
}

const BYTE* WaveOutDevice::WriteCurrent(const BYTE* data, DWORD length)
{
    if (length == 0 || !m_current)
        return data;
    // A zero-length write has returned above with m_fresh still set, so Submit silences a buffer
    // that got no data.
    if (m_fresh) {
        waveOutUnprepareHeader(m_handle, m_current->header, sizeof(WAVEHDR));
        m_fresh = 0;
        return CopyInto(*m_current, data, length);
    }
    return MixInto(*m_current, data, length);
}

const BYTE* WaveOutDevice::WriteLookAhead(const BYTE* data, DWORD length, int copyAllowed)
{
    if (!m_current)
        return data;
    // A null cursor means that no walk is under way; the first write starts one.
    if (!m_lookAheadCursor)
        m_lookAheadCursor = m_current->lookAhead;
    if (length == 0) {
        // Where copying is barred even an empty write clears m_fresh, or AdvanceLookAhead would
        // silence the samples already in the buffer.
        if (!copyAllowed)
            m_fresh = 0;
        return data;
    }
    if (m_fresh) {
        m_fresh = 0;
        if (copyAllowed)
            return CopyInto(*m_lookAheadCursor, data, length);
    }
    return MixInto(*m_lookAheadCursor, data, length);
}

int WaveOutDevice::AdvanceLookAhead()
{
    if (!m_lookAheadCursor)
        return 0;
    if (m_fresh)
        Silence(*m_lookAheadCursor);
    m_fresh = 1;
    m_lookAheadCursor = m_lookAheadCursor->next;
    if (m_lookAheadCursor == m_current) {
        m_lookAheadCursor = nullptr;
        return 0;
    }
    return 1;
}

bool WaveOutDevice::IsReturnedCurrent(const WAVEHDR* header) const
{
    return m_handle && m_current && header == m_current->header
        && !(m_current->header->dwFlags & WHDR_INQUEUE);
}

int WaveOutDevice::Submit()
{
    if (!m_current)
        return 0;
    if (m_fresh)
        Silence(*m_current);
    // A failure leaves m_current and m_fresh as they were, so the next call tries the same buffer.
    if (waveOutPrepareHeader(m_handle, m_current->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR
        || waveOutWrite(m_handle, m_current->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
        return 0;
    m_fresh = 1;
    m_current = m_current->next;
    if (m_freeBuffers != 0) {
        --m_freeBuffers;
        return 1;
    }
    return 0;
}
