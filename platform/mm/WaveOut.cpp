/*
 * Implements the waveOut calls over the backend's audio sink, with at most one device open at a
 * time. waveOutWrite queues prepared headers, and the sink calls Pull to copy their bytes out,
 * which marks each used-up header done and posts its message. The device mutex guards the queue,
 * the offset into its front buffer and the header flags, since Pull may run on the sink's own
 * thread. A buffer is opened for play by prepare then write, and close succeeds only after the
 * queue has drained or been reset.
 */
#include "platform/mm/WaveOut.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "platform/backend/AudioFiles.h"
#include "platform/backend/AudioSink.h"
#include "platform/backend/Backend.h"
#include "platform/user/Messages.h"
#include "platform/user/WindowTree.h"

namespace {

// One of these exists for each successful open, and its address is the handle the caller receives.
struct WaveOutDevice {
    std::mutex mutex;
    HWND window = nullptr;
    WORD bitsPerSample = 8;
    // Headers stay the caller's memory; the queue holds only pointers, so they must remain valid
    // until they are finished.
    std::deque<WAVEHDR*> queue;
    // Bytes of the front buffer already given to the sink; goes back to 0 whenever that buffer
    // leaves the queue.
    DWORD headOffset = 0;
};

// The open device, or null. Only the user-interface thread opens and closes it.
WaveOutDevice* g_device = nullptr;

// PLATFORM_AUDIO_CAPTURE: everything the device plays, silence included, goes to this WAVE file.
// Later opens with the same file and format append; another file or format starts it again.
platform::WaveFileWriter& Capture()
{
    static platform::WaveFileWriter capture;
    return capture;
}

void StartCapture(const platform::AudioFormat& format)
{
    static std::string capturePath;
    const char* path = std::getenv("PLATFORM_AUDIO_CAPTURE");
    platform::WaveFileWriter& capture = Capture();
    if (!path || !*path) {
        capture.Close();
        return;
    }
    // The file is kept open across device closes, so an unchanged path and format simply carry on
    // after the earlier sound.
    const platform::AudioFormat& kept = capture.Format();
    if (capture.IsOpen() && capturePath == path && kept.samplesPerSecond == format.samplesPerSecond
        && kept.channels == format.channels && kept.bitsPerSample == format.bitsPerSample)
        return;
    capturePath = path;
    capture.Open(path, format);
}

HWAVEOUT HandleOf(WaveOutDevice* device)
{
    return reinterpret_cast<HWAVEOUT>(device);
}

// The handle is only compared, never dereferenced before it matches, so a closed or foreign handle
// yields null instead of a read through a stale pointer.
WaveOutDevice* DeviceOf(HWAVEOUT handle)
{
    return handle && reinterpret_cast<WaveOutDevice*>(handle) == g_device ? g_device : nullptr;
}

void PostToWindow(WaveOutDevice& device, UINT message, LPARAM lParam)
{
    if (device.window)
        PostMessage(device.window, message, WPARAM(HandleOf(&device)), lParam);
}

// Callers hold the device mutex. The flags change before the message is posted, so a window
// handling MM_WOM_DONE finds the header free to write again.
void Finish(WaveOutDevice& device, WAVEHDR* header)
{
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    PostToWindow(device, MM_WOM_DONE, LPARAM(header));
}

// Called by the sink whenever it needs bytes: reads the queued buffers as they are now.
void Pull(WaveOutDevice& device, BYTE* out, size_t size)
{
    std::lock_guard lock(device.mutex);
    BYTE* const start = out;
    const size_t total = size;
    while (size > 0 && !device.queue.empty()) {
        WAVEHDR* head = device.queue.front();
        // A request may span buffers or end inside one. With 300 bytes left in the front buffer
        // and 1000 wanted, 300 are copied, that header finishes, and the next one supplies up to
        // 700.
        size_t n = std::min<size_t>(size, head->dwBufferLength - device.headOffset);
        std::memcpy(out, head->lpData + device.headOffset, n);
        out += n;
        size -= n;
        device.headOffset += DWORD(n);
        // An empty buffer also gets here, with n equal to 0, so it finishes in its turn and cannot
        // stall the loop.
        if (device.headOffset >= head->dwBufferLength) {
            device.queue.pop_front();
            device.headOffset = 0;
            Finish(device, head);
        }
    }
    // Whatever the queue could not fill becomes silence: 8-bit PCM is unsigned and rests at 0x80,
    // 16-bit PCM is signed and rests at 0.
    std::memset(out, device.bitsPerSample == 8 ? 0x80 : 0, size);
    if (Capture().IsOpen())
        Capture().Append(start, total);
}

bool IsPlayableFormat(const WAVEFORMATEX& format)
{
    if (format.wFormatTag != WAVE_FORMAT_PCM || format.nChannels < 1 || format.nChannels > 2)
        return false;
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16)
        return false;
    // Stereo 16-bit, for instance, needs a block align of 2 * 16 / 8 = 4.
    if (format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8)
        return false;
    return format.nSamplesPerSec >= 1000 && format.nSamplesPerSec <= 192000;
}

bool HasDevice()
{
    return platform::CurrentBackend().Audio().Available();
}

} // namespace

MMRESULT waveOutGetDevCapsA(UINT_PTR device, LPWAVEOUTCAPSA caps, UINT size)
{
    if (!caps)
        return MMSYSERR_INVALPARAM;
    if ((device != 0 && device != WAVE_MAPPER && device != UINT_PTR(-1)) || !HasDevice())
        return MMSYSERR_BADDEVICEID;
    WAVEOUTCAPSA answer {};
    answer.vDriverVersion = 0x0100;
    std::strcpy(answer.szPname, "Wave output");
    answer.dwFormats = 0x0FFF;
    answer.wChannels = 2;
    // A caller passing a smaller size gets just the leading part of the structure.
    std::memcpy(caps, &answer, std::min<size_t>(size, sizeof answer));
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutOpen(
    LPHWAVEOUT handle, UINT device, LPCWAVEFORMATEX format, DWORD_PTR callback, DWORD_PTR, DWORD flags)
{
    if (!handle || !format)
        return MMSYSERR_INVALPARAM;
    *handle = nullptr;
    if (device != 0 && device != WAVE_MAPPER)
        return MMSYSERR_BADDEVICEID;
    if (flags != CALLBACK_NULL && flags != CALLBACK_WINDOW)
        return MMSYSERR_INVALFLAG;
    // The callback value counts only with CALLBACK_WINDOW; a null window there is accepted and
    // simply receives no messages.
    HWND window = flags == CALLBACK_WINDOW ? reinterpret_cast<HWND>(callback) : nullptr;
    if (window && !IsWindow(window))
        return MMSYSERR_INVALPARAM;
    if (!HasDevice())
        return MMSYSERR_NODRIVER;
    if (!IsPlayableFormat(*format))
        return WAVERR_BADFORMAT;
    if (g_device)
        return MMSYSERR_ALLOCATED;
    auto* opened = new WaveOutDevice;
    opened->window = window;
    opened->bitsPerSample = format->wBitsPerSample;
    platform::AudioFormat sinkFormat { format->nSamplesPerSec, format->nChannels, format->wBitsPerSample };
    // The device fields and the capture are set up before the sink opens, because Pull uses both
    // and may be called from then on.
    StartCapture(sinkFormat);
    bool started = platform::CurrentBackend().Audio().Open(
        sinkFormat, [opened](BYTE* out, size_t size) { Pull(*opened, out, size); });
    // A sink that refuses to open is reported just like a device already in use.
    if (!started) {
        delete opened;
        return MMSYSERR_ALLOCATED;
    }
    g_device = opened;
    *handle = HandleOf(opened);
    PostToWindow(*opened, MM_WOM_OPEN, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size)
{
    WaveOutDevice* device = DeviceOf(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR) || !header->lpData)
        return MMSYSERR_INVALPARAM;
    std::lock_guard lock(device->mutex);
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size)
{
    WaveOutDevice* device = DeviceOf(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    std::lock_guard lock(device->mutex);
    if (header->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT handle, LPWAVEHDR header, UINT size)
{
    WaveOutDevice* device = DeviceOf(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    std::lock_guard lock(device->mutex);
    if (!(header->dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    if (header->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    // Clearing WHDR_DONE lets the same header be written again after it has played.
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    // An empty buffer has nothing to wait for when the queue is empty. Behind other buffers it is
    // queued, so its done message keeps its place in the order.
    if (header->dwBufferLength == 0 && device->queue.empty())
        Finish(*device, header);
    else
        device->queue.push_back(header);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT handle)
{
    WaveOutDevice* device = DeviceOf(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    std::lock_guard lock(device->mutex);
    while (!device->queue.empty()) {
        WAVEHDR* header = device->queue.front();
        device->queue.pop_front();
        Finish(*device, header);
    }
    // The next buffer written must start from its first byte, even if the old front one was partly
    // played.
    device->headOffset = 0;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT handle)
{
    WaveOutDevice* device = DeviceOf(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard lock(device->mutex);
        if (!device->queue.empty())
            return WAVERR_STILLPLAYING;
    }
    // The sink's own thread may be inside Pull: close it without holding the device lock.
    platform::CurrentBackend().Audio().Close();
    g_device = nullptr;
    // The message goes out before the delete because posting reads the window from the device. Its
    // wParam is by then just a number that DeviceOf no longer accepts.
    PostToWindow(*device, MM_WOM_CLOSE, 0);
    delete device;
    return MMSYSERR_NOERROR;
}
