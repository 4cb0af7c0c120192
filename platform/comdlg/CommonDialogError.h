// The error of the thread's last common dialog, which CommDlgExtendedError answers.
#pragma once

#include "platform/base/WinTypes.h"

namespace platform {

void SetCommonDialogError(DWORD error);

} // namespace platform
