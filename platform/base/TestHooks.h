// Test hooks of the base area: the ANSI code page.
#pragma once

#include "platform/base/WinTypes.h"

namespace platform {

// Selects the ANSI code page (1252 or 932); answers the previous one.
UINT SetAnsiCodePage(UINT codePage);

} // namespace platform
