// A media file played by a device of the media control interface, opened by the file's name so
// that the system chooses the device. Every request is synchronous; a failed request makes the
// operation answer 0 and leaves the state set before it. Lengths are in milliseconds.
#pragma once

#include "media/MciMedia.h"

class MciPlayer : public MciMedia {
    DECLARE_DYNAMIC(MciPlayer)
public:
    MciPlayer() = default;

    void SetName(const CString& name) override;
    BOOL Close() override;
    BOOL QueryStretch() override;
    BOOL SetRect(const RECT& rect) override;
    BOOL Seek(LONG position) override;
    LONG GetPosition() override;
    // Always 1.0: the device plays at its own speed.
    void SetSpeed(double speed) override;
    BOOL Play() override;
    BOOL Pause() override;
    BOOL Stop() override;
    BOOL Freeze() override;
    BOOL Unfreeze() override;
    BOOL ResetRepeats() override;
    BOOL IsFinished() override;
    // Opens the device, reads its source rectangle, length and frame period. The window is not
    // used by a plain player.
    virtual BOOL Open(const CString& name, HWND window);

    BOOL RealizePalette();
    // Ignored while the media plays or is paused.
    void SetDisplayRect(const RECT& rect);
    const RECT& GetDisplayRect() const { return m_displayRect; }
    // Opens the device for the source rectangle and the length in frames, then closes it again.
    BOOL ReadSourceRect(RECT& rect);
    MCIDEVICEID GetDeviceId() const { return m_deviceId; }

protected:
    ~MciPlayer() override;
    // MCI_OPEN by element name, retried once with the bare file name; closes a device already open.
    BOOL OpenDevice(const CString& name);
    // A request to the open device with a zero-initialised parameter record; TRUE when it succeeded.
    BOOL Send(UINT message, DWORD_PTR flags, void* parameters = nullptr);
    BOOL SetTimeFormat(DWORD format);
    BOOL QueryStatus(DWORD item, DWORD_PTR& answer);
    // Length from item 1 and frame period from the speed item, in the current time format.
    BOOL ReadLengthAndPeriod();

    MCIDEVICEID m_deviceId = 0;
    RECT m_displayRect {};
};
