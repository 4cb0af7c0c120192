// Strings loaded by id into a ring, so that callers can hold several at once without buffers of
// their own. User-interface thread only.
#pragma once

#include "platform/base/WinTypes.h"

// Loads the string (at most 255 characters) from the library's resource instance at the ring's
// current position and answers it; valid until the ring wraps back over it (2304 bytes of later
// strings). A missing string answers an empty one.
LPSTR LoadStringRing(UINT id);
