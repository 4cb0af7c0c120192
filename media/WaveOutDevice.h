// The mixer's output device: a ring of buffers on the waveform output, filled and submitted one
// at a time, with a look-ahead walk that rewrites buffers still queued on the device.
#pragma once

#include <vector>

#include "media/PcmFormat.h"
#include "platform/framework/CObject.h"
#include "platform/mm/WaveOut.h"

class SoundDeviceBase : public CObject {
    DECLARE_DYNAMIC(SoundDeviceBase)
public:
    virtual int Reset() = 0;
    virtual int Open(HWND window) = 0;
    // Resets the device; 1.
    virtual int Close();
    LONG State() const { return m_state; }
    int Attach(LONG value);

protected:
    LONG m_state = 0;
    LONG m_attached = 0;
};

class WaveOutDevice : public SoundDeviceBase {
    DECLARE_DYNAMIC(WaveOutDevice)
public:
    enum Error : LONG { NoError = 0, NotOpened = 2, Unsupported = 10 };

    // Queries the device's formats (WAVE_MAPPER, then device 0).
    WaveOutDevice();
    ~WaveOutDevice() override;

    // Takes over another device's look-ahead distance, format, buffer count, last error and
    // callback window (a group's device settings); the ring stays as it is.
    void CopySettings(const WaveOutDevice& source);
    // The request is lowered in place until the device supports it.
    void SetFormat(PcmFormat& request);
    int OpenRing(HWND window);
    void CloseRing();
    int Open(HWND window) override;
    int Reset() override;
    // Copies into the current buffer when it is fresh, else mixes; answers data past the bytes used.
    const BYTE* WriteCurrent(const BYTE* data, DWORD length);
    const BYTE* WriteLookAhead(const BYTE* data, DWORD length, int copyAllowed);
    // Queues the current buffer and moves on; 1 while more buffers are free.
    int Submit();
    // Moves the look-ahead walk on; 0 when it is back at the current buffer.
    int AdvanceLookAhead();

    // Whether a buffer-done message names the buffer filled next, back from the device. Messages
    // posted before a reset or close name buffers of an earlier ring, or queued ones.
    bool IsReturnedCurrent(const WAVEHDR* header) const;

    LONG LastError() const { return m_lastError; }
    LONG BufferCount() const { return m_bufferCount; }
    const PcmFormat& Format() const { return m_format; }
    DWORD BufferBytes() const { return m_format.byteLength; }
    DWORD SupportedFormats() const { return m_supportedFormats; }
    HWAVEOUT Handle() const { return m_handle; }

private:
    struct RingEntry {
        HGLOBAL headerBlock = nullptr;
        HGLOBAL sampleBlock = nullptr;
        WAVEHDR* header = nullptr;
        BYTE* samples = nullptr;
        RingEntry* lookAhead = nullptr;
        RingEntry* next = nullptr;
    };

    static DWORD FormatBit(const PcmFormat& format);
    void Silence(RingEntry& entry) const;
    const BYTE* CopyInto(RingEntry& entry, const BYTE* data, DWORD length) const;
    const BYTE* MixInto(RingEntry& entry, const BYTE* data, DWORD length) const;
    void FreeRing();

    LONG m_fresh = 1;
    LONG m_freeBuffers = 0;
    RingEntry* m_current = nullptr;
    RingEntry* m_lookAheadCursor = nullptr;
    LONG m_lookAhead = 3;
    PcmFormat m_format;
    LONG m_bufferCount = 4;
    LONG m_lastError = NoError;
    HWAVEOUT m_handle = nullptr;
    DWORD m_supportedFormats = 0;
    HWND m_window = nullptr;
    std::vector<RingEntry*> m_ring;
};
