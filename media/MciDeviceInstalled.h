// Whether the media control interface has a device of the given type name installed.
#pragma once

#include "platform/framework.h"

// Asks the system information of all devices for each installed name; compared without regard to
// case. 0 when none matches or a request fails.
BOOL MciDeviceInstalled(LPCSTR deviceName);
