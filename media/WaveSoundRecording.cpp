// Recording a WaveSound from the sound input through the media control interface's
// waveform-audio device; the recording replaces the sound's play range.
#include <algorithm>

#include "media/TempStore.h"
#include "media/WaveClip.h"
#include "media/WaveSound.h"
#include "platform/win32.h"

namespace {

constexpr char RecordingDeviceType[] = "waveaudio";
constexpr UINT ErrorTextSize = 500;

// The error's text is fetched, as a dialog would show it, and not shown.
void FetchErrorText(MCIERROR error)
{
    char text[ErrorTextSize];
    mciGetErrorString(error, text, ErrorTextSize);
}

MCIERROR CloseDevice(MCIDEVICEID device)
{
    MCI_GENERIC_PARMS close {};
    return mciSendCommand(device, MCI_CLOSE, 0, DWORD_PTR(&close));
}

} // namespace

LONG WaveSound::StartRecording()
{
    if (m_nState != SoundStopped)
        return 0;
    m_nState = SoundRecording;
    MCI_OPEN_PARMS open {};
    open.lpstrDeviceType = RecordingDeviceType;
    open.lpstrElementName = "";
    if (MCIERROR error = mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, DWORD_PTR(&open))) {
        FetchErrorText(error);
        return LONG(error);
    }
    m_recordingDevice = open.wDeviceID;
    // FinishRecording hands over the recorded bytes without converting them, so the device is
    // asked for the clip's own format.
    const PcmFormat format = ClipFormat();
    MCI_WAVE_SET_PARMS set {};
    set.nChannels = WORD(format.channels);
    set.nSamplesPerSec = DWORD(format.rate);
    set.wBitsPerSample = WORD(format.bitsPerSample);
    mciSendCommand(m_recordingDevice, MCI_SET,
        MCI_WAVE_SET_CHANNELS | MCI_WAVE_SET_SAMPLESPERSEC | MCI_WAVE_SET_BITSPERSAMPLE
            | MCI_WAVE_SET_ANYINPUT | MCI_WAVE_SET_ANYOUTPUT,
        DWORD_PTR(&set));
    MCI_RECORD_PARMS record {};
    record.dwFrom = 0;
    if (MCIERROR error = mciSendCommand(m_recordingDevice, MCI_RECORD, MCI_FROM, DWORD_PTR(&record))) {
        FetchErrorText(error);
        // The open succeeded, so the device has to be closed here; clearing the id tells
        // StopRecording that there is nothing to stop.
        CloseDevice(m_recordingDevice);
        m_recordingDevice = 0;
        return LONG(error);
    }
    return 0;
}

// The device stays open during a pause. Only when the pause command fails is it closed and its id
// dropped.
LONG WaveSound::PauseRecording()
{
    m_nState = SoundPaused;
    MCI_GENERIC_PARMS pause {};
    if (MCIERROR error = mciSendCommand(m_recordingDevice, MCI_PAUSE, 0, DWORD_PTR(&pause))) {
        FetchErrorText(error);
        LONG closed = LONG(CloseDevice(m_recordingDevice));
        m_recordingDevice = 0;
        return closed;
    }
    return 0;
}

LONG WaveSound::StopRecording()
{
    m_nState = SoundStopped;
    // StartRecording enters SoundRecording before it opens the device, so a failed open arrives
    // here with no device.
    if (!m_recordingDevice)
        return 0;
    MCI_GENERIC_PARMS stop {};
    // MCI_WAIT returns only when the stop is complete, so the save that follows does not overlap
    // the recording.
    if (MCIERROR error = mciSendCommand(m_recordingDevice, MCI_STOP, MCI_WAIT, DWORD_PTR(&stop))) {
        FetchErrorText(error);
        LONG closed = LONG(CloseDevice(m_recordingDevice));
        m_recordingDevice = 0;
        return closed;
    }
    // Has to run while the device is open, since MCI_SAVE takes the recording from it.
    LONG finished = FinishRecording();
    CloseDevice(m_recordingDevice);
    m_recordingDevice = 0;
    return finished == 0 ? 0 : finished;
}

// Moves the recording from the device into the clip by way of a temporary WAVE file: the device
// saves to the item's path, the chunks are walked to the samples, and these replace the play range
// as an edit. Needs an open, stopped device. Answers 0, the save's error code, or -1 when the item
// cannot be created or the file is not PCM that reads in full.
LONG WaveSound::FinishRecording()
{
    DWORD item = 0;
    HMMIO created = TempStoreCreateItem(&item, 0);
    if (!created)
        return -1;
    char path[MAX_PATH];
    TempStoreGetItemName(item, path, MAX_PATH);
    // Just the item's path is needed, so its handle is closed before the device writes there.
    TempStoreCloseItem(created);
    MCI_SAVE_PARMS save {};
    save.lpfilename = path;
    if (MCIERROR error
        = mciSendCommand(m_recordingDevice, MCI_SAVE, MCI_SAVE_FILE | MCI_WAIT, DWORD_PTR(&save))) {
        FetchErrorText(error);
        CloseDevice(m_recordingDevice);
        m_recordingDevice = 0;
        TempStoreDeleteItem(item);
        return LONG(error);
    }
    LONG answer = -1;
    HMMIO file = mmioOpen(path, nullptr, MMIO_ALLOCBUF | MMIO_READ);
    MMCKINFO riff {}, format {}, data {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    format.ckid = mmioFOURCC('f', 'm', 't', ' ');
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    BYTE record[16] {};
    // Each call relies on the file position left by the one before. The ascend skips what the
    // format chunk holds beyond the 16 bytes read, 2 in an 18-byte chunk, so that the search for
    // the data chunk starts on a chunk boundary.
    if (file && mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) == 0
        && mmioDescend(file, &format, &riff, MMIO_FINDCHUNK) == 0 && format.cksize >= sizeof record
        && mmioRead(file, reinterpret_cast<LPSTR>(record), sizeof record) == LONG(sizeof record)
        && (record[0] | record[1] << 8) == WAVE_FORMAT_PCM && mmioAscend(file, &format, 0) == 0
        && mmioDescend(file, &data, &riff, MMIO_FINDCHUNK) == 0) {
        // An empty data chunk still gets one byte, because a moveable block of zero bytes has no
        // memory to lock.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, std::max<DWORD>(data.cksize, 1));
        if (block) {
            auto* samples = static_cast<char*>(GlobalLock(block));
            if (mmioRead(file, samples, LONG(data.cksize)) == LONG(data.cksize)) {
                mmioClose(file, 0);
                // Keeps the close at the end from closing the file a second time.
                file = nullptr;
                ReplaceRangeNotify(samples, data.cksize);
                answer = 0;
            }
            GlobalUnlock(block);
            GlobalFree(block);
        }
    }
    if (file)
        mmioClose(file, 0);
    // Reached whether or not the samples were read; the file is closed by now, so the item is no
    // longer in use here.
    TempStoreDeleteItem(item);
    return answer;
}
