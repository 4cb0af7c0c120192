// The free space given to drives by platform::SetDriveFreeSpace, as the file functions use it.
#pragma once

#include <optional>

#include "platform/base/WinTypes.h"

namespace platform {

// The free space given to the drive, or nullopt when it has the host's own.
std::optional<ULONGLONG> GivenFreeSpace(char drive);

// Takes up to the bytes asked from the drive's given free space and answers how many it may have
// (all of them on a drive with the host's own free space).
ULONGLONG ClaimDriveSpace(char drive, ULONGLONG bytes);

} // namespace platform
