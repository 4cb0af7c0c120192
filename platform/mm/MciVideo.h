// The media control interface's "digitalvideo" device: a media file opened by element name plays
// on the platform clock (the virtual clock headless, so a frame at a given time is reproducible).
// While it plays, a timer of its own shows the frame of the current position, decoded and scaled
// to the destination (the device window's client area unless a destination is put; with
// MCI_MCIAVI_PLAY_FULLSCREEN the whole window), and feeds its sound to the waveform output when
// that is free (otherwise it plays silent). MCI_WINDOW names the window it paints into; before
// one is named no picture is shown. Freezing stops the picture, not the clock or the sound.
#pragma once

#include "platform/mm/Mci.h"

namespace platform::mci {

// A new device id, shared by every kind of device.
MCIDEVICEID NewDeviceId();
// MCI_OPEN with an element and no type: the file decides the device.
MCIERROR OpenMediaDevice(DWORD_PTR flags, MCI_OPEN_PARMSA& parameters);
// Whether the id names an open media device.
bool IsMediaDevice(MCIDEVICEID id);
MCIERROR MediaDeviceCommand(MCIDEVICEID id, UINT message, DWORD_PTR flags, DWORD_PTR parameters);
// The device type names MCI_SYSINFO reports, in order.
const char* InstalledDeviceName(DWORD number);
DWORD InstalledDeviceCount();

} // namespace platform::mci
