/*
 * Takes MCI commands and carries them out at once for waveform recorders, passing those for media
 * devices to the digital-video code. mciSendCommandA first answers the commands that need no open
 * device, then looks the id up among the media devices and last in the table kept here. A recorder
 * goes from Open through Set and Record to Save, with its bytes gathered in memory by the sound
 * input's callback. The backend's input is shared, so g_recorder lets one device record at a time.
 */
#include "platform/mm/Mci.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/backend/AudioFiles.h"
#include "platform/backend/AudioSink.h"
#include "platform/backend/Backend.h"
#include "platform/base/Strings.h"
#include "platform/kernel/HostPath.h"
#include "platform/mm/MciVideo.h"

namespace {

constexpr char WaveAudioType[] = "waveaudio";

// A waveform-audio device: a recording in memory, in the format set on the device.
struct WaveAudioDevice {
    // Held by the input's callback while it appends to recorded, and by the commands that clear or
    // save the recording or change the format.
    std::mutex mutex;
    // Applies until MCI_SET changes it: 11025 samples per second, one channel, 8 bits.
    platform::AudioFormat format { 11025, 1, 8 };
    std::vector<BYTE> recorded;
    bool recording = false;
};

// The table owns the devices. A device's address stays the same until it is erased, which
// g_recorder and the input's callback rely on, as both keep a plain pointer.
std::map<MCIDEVICEID, std::unique_ptr<WaveAudioDevice>>& Devices()
{
    static std::map<MCIDEVICEID, std::unique_ptr<WaveAudioDevice>> devices;
    return devices;
}

// Ids count up from 1, and closing a device does not give its id back.
MCIDEVICEID g_nextId = 1;

// MCI_SYSINFO over all devices: how many device types are installed, and their names.
MCIERROR SystemInformation(DWORD_PTR flags, MCI_SYSINFO_PARMSA* parameters)
{
    if (!parameters || !parameters->lpstrReturn)
        return MCIERR_NULL_PARAMETER_BLOCK;
    // The count is tested first, so it wins when both flags are set.
    if (flags & MCI_SYSINFO_QUANTITY) {
        if (parameters->dwRetSize < sizeof(DWORD))
            return MCIERR_PARAM_OVERFLOW;
        DWORD count = platform::mci::InstalledDeviceCount();
        // The count goes into the text buffer as a binary DWORD, not as digits; copying bytes asks
        // no alignment of the caller's buffer.
        std::memcpy(parameters->lpstrReturn, &count, sizeof count);
        return 0;
    }
    if (flags & MCI_SYSINFO_NAME) {
        const char* name = platform::mci::InstalledDeviceName(parameters->dwNumber);
        if (!name)
            return MCIERR_OUTOFRANGE;
        // Equality is refused too, because the terminator needs a byte: a name of 9 letters takes
        // a buffer of 10.
        if (parameters->dwRetSize <= std::strlen(name))
            return MCIERR_PARAM_OVERFLOW;
        std::strcpy(parameters->lpstrReturn, name);
        return 0;
    }
    return MCIERR_MISSING_PARAMETER;
}
// The device whose recording the input feeds.
WaveAudioDevice* g_recorder = nullptr;

WaveAudioDevice* Find(MCIDEVICEID id)
{
    auto found = Devices().find(id);
    return found == Devices().end() ? nullptr : found->second.get();
}

// Closes the input only if this device holds it, so stopping an idle device leaves another's
// recording running. The recorded bytes stay for Save or a further Record.
void StopRecording(WaveAudioDevice& device)
{
    if (g_recorder == &device) {
        platform::CurrentBackend().AudioIn().Close();
        g_recorder = nullptr;
    }
    device.recording = false;
}

MCIERROR Open(DWORD_PTR flags, MCI_OPEN_PARMSA* parameters)
{
    // Without a type the element name alone decides, which is the media devices' case; they also
    // take the type "digitalvideo" in any letter case.
    if (!(flags & MCI_OPEN_TYPE)
        || (parameters->lpstrDeviceType && lstrcmpi(parameters->lpstrDeviceType, "digitalvideo") == 0))
        return platform::mci::OpenMediaDevice(flags, *parameters);
    if (!(flags & MCI_OPEN_TYPE) || !parameters->lpstrDeviceType
        || lstrcmpi(parameters->lpstrDeviceType, WaveAudioType) != 0)
        return MCIERR_INVALID_DEVICE_NAME;
    // Only a new recording (an empty element) is built.
    if ((flags & MCI_OPEN_ELEMENT) && parameters->lpstrElementName && *parameters->lpstrElementName)
        return MCIERR_FILE_NOT_FOUND;
    MCIDEVICEID id = platform::mci::NewDeviceId();
    Devices()[id] = std::make_unique<WaveAudioDevice>();
    parameters->wDeviceID = id;
    return 0;
}

MCIERROR Set(WaveAudioDevice& device, DWORD_PTR flags, const MCI_WAVE_SET_PARMS* parameters)
{
    // Changes are made on a copy and stored only when the whole format passes, so a refused
    // request leaves the device as it was. Fields without their flag keep their value: setting
    // just 16 bits on a new device gives 11025 Hz, mono, 16 bits.
    platform::AudioFormat format = device.format;
    if (flags & MCI_WAVE_SET_CHANNELS)
        format.channels = parameters->nChannels;
    if (flags & MCI_WAVE_SET_SAMPLESPERSEC)
        format.samplesPerSecond = parameters->nSamplesPerSec;
    if (flags & MCI_WAVE_SET_BITSPERSAMPLE)
        format.bitsPerSample = parameters->wBitsPerSample;
    if ((format.channels != 1 && format.channels != 2)
        || (format.bitsPerSample != 8 && format.bitsPerSample != 16) || format.samplesPerSecond < 1000
        || format.samplesPerSecond > 192000)
        return MCIERR_WAVE_INPUTSUNSUITABLE;
    std::lock_guard lock(device.mutex);
    // The input was opened with the current format, and Save describes all the bytes by a single
    // one, so it must not change midway.
    if (device.recording)
        return MCIERR_NONAPPLICABLE_FUNCTION;
    device.format = format;
    return 0;
}

MCIERROR Record(WaveAudioDevice& device, DWORD_PTR flags, const MCI_RECORD_PARMS* parameters)
{
    // A repeated request on the recording device succeeds and changes nothing, even with MCI_FROM;
    // a request on a second device is turned away below.
    if (device.recording)
        return 0;
    if (g_recorder)
        return MCIERR_DEVICE_NOT_READY;
    {
        // Only a start at 0 empties the recording; otherwise new sound is added after the old. The
        // lock ends with this block, before the input is opened, because the callback takes the
        // same mutex.
        std::lock_guard lock(device.mutex);
        if ((flags & MCI_FROM) && parameters && parameters->dwFrom == 0)
            device.recorded.clear();
    }
    platform::AudioInput& input = platform::CurrentBackend().AudioIn();
    if (!input.Available())
        return MCIERR_WAVE_INPUTSUNSUITABLE;
    WaveAudioDevice* target = &device;
    // The callback keeps a plain pointer to the device, so the input must be closed before the
    // device is destroyed.
    bool opened = input.Open(device.format, [target](const BYTE* data, size_t size) {
        std::lock_guard lock(target->mutex);
        target->recorded.insert(target->recorded.end(), data, data + size);
    });
    if (!opened)
        return MCIERR_WAVE_INPUTSUNSUITABLE;
    // The input is claimed only once it is open, so a failed attempt does not block later ones.
    g_recorder = &device;
    device.recording = true;
    return 0;
}

MCIERROR Save(WaveAudioDevice& device, const MCI_SAVE_PARMSA* parameters)
{
    if (!parameters->lpfilename || !*parameters->lpfilename)
        return MCIERR_FILE_NOT_SAVED;
    std::optional<std::string> path = platform::HostPath(parameters->lpfilename);
    if (!path)
        return MCIERR_FILE_NOT_SAVED;
    // The lock spans the whole write, so the bytes cannot change under it. The caller has already
    // refused a device that is still recording.
    std::lock_guard lock(device.mutex);
    return platform::WriteWaveFile(*path, device.format, device.recorded) ? 0 : MCIERR_FILE_NOT_SAVED;
}

} // namespace

MCIDEVICEID platform::mci::NewDeviceId()
{
    return g_nextId++;
}

MCIERROR mciSendCommandA(MCIDEVICEID id, UINT message, DWORD_PTR flags, DWORD_PTR parameters)
{
    // Opening and system information come before the lookups, since neither names an open device.
    if (message == MCI_OPEN) {
        if (!parameters)
            return MCIERR_NULL_PARAMETER_BLOCK;
        return Open(flags, reinterpret_cast<MCI_OPEN_PARMSA*>(parameters));
    }
    if (message == MCI_SYSINFO) {
        // MCI_ALL_DEVICE_ID is 0xFFFFFFFF as a 32-bit id, so the 16-bit form needs its own test.
        if (id != MCI_ALL_DEVICE_ID && id != 0xFFFF)
            return MCIERR_UNSUPPORTED_FUNCTION;
        return SystemInformation(flags, reinterpret_cast<MCI_SYSINFO_PARMSA*>(parameters));
    }
    if (platform::mci::IsMediaDevice(id))
        return platform::mci::MediaDeviceCommand(id, message, flags, parameters);
    WaveAudioDevice* device = Find(id);
    if (!device)
        return MCIERR_INVALID_DEVICE_ID;
    switch (message) {
    case MCI_CLOSE:
        // This must come before the erase: it closes the input whose callback writes into the
        // device, and clears g_recorder if it points there.
        StopRecording(*device);
        Devices().erase(id);
        return 0;
    case MCI_SET:
        if (!parameters)
            return MCIERR_NULL_PARAMETER_BLOCK;
        return Set(*device, flags, reinterpret_cast<const MCI_WAVE_SET_PARMS*>(parameters));
    case MCI_RECORD:
        // The parameter block may be null here; Record then leaves the recording in place and
        // appends.
        return Record(*device, flags, reinterpret_cast<const MCI_RECORD_PARMS*>(parameters));
    // Pausing is the same as stopping: both close the input and keep the bytes, and a later
    // MCI_RECORD without a start at 0 carries on from there.
    case MCI_PAUSE:
    case MCI_STOP:
        StopRecording(*device);
        return 0;
    case MCI_SAVE:
        if (!parameters)
            return MCIERR_NULL_PARAMETER_BLOCK;
        if (device->recording)
            return MCIERR_NONAPPLICABLE_FUNCTION;
        return Save(*device, reinterpret_cast<const MCI_SAVE_PARMSA*>(parameters));
    default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

BOOL mciGetErrorStringA(MCIERROR error, LPSTR text, UINT size)
{
    static const std::map<MCIERROR, const char*> texts = {
        { MCIERR_INVALID_DEVICE_ID, "Invalid device identifier." },
        { MCIERR_UNRECOGNIZED_COMMAND, "The command is not recognized." },
        { MCIERR_HARDWARE, "The device reports a hardware problem." },
        { MCIERR_INVALID_DEVICE_NAME, "No such device is installed." },
        { MCIERR_OUT_OF_MEMORY, "Not enough memory for this command." },
        { MCIERR_UNSUPPORTED_FUNCTION, "The device does not do that." },
        { MCIERR_FILE_NOT_FOUND, "The file cannot be found." },
        { MCIERR_DEVICE_NOT_READY, "The device is not ready." },
        { MCIERR_FILE_NOT_SAVED, "The file was not saved." },
        { MCIERR_NONAPPLICABLE_FUNCTION, "The command does not apply in this state." },
        { MCIERR_NULL_PARAMETER_BLOCK, "A parameter block is missing." },
        { MCIERR_WAVE_INPUTSUNSUITABLE, "No sound input can record in this format." },
        { MCIERR_OUTOFRANGE, "The value is out of range." },
        { MCIERR_FLAGS_NOT_COMPATIBLE, "The flags cannot be used together." },
        { MCIERR_BAD_TIME_FORMAT, "The device does not know this time format." },
        { MCIERR_INVALID_FILE, "The file is not a media file that can be played, or it is damaged." },
        { MCIERR_PARAM_OVERFLOW, "The answer does not fit the buffer." },
        { MCIERR_MISSING_PARAMETER, "A required parameter is missing." },
        { MCIERR_FILENAME_REQUIRED, "A file name is required." },
        { MCIERR_NO_WINDOW, "There is no display window." },
    };
    if (!text || size == 0)
        return FALSE;
    // An unknown code thus leaves an empty string in the buffer besides the FALSE.
    text[0] = 0;
    auto found = texts.find(error);
    if (found == texts.end())
        return FALSE;
    // A text that is too long is cut to size - 1 characters plus the terminator, and the answer is
    // still TRUE.
    lstrcpyn(text, found->second, int(size));
    return TRUE;
}
