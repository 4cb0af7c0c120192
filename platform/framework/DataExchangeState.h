// The framework's own record of a data exchange under way: control notifications to the window
// whose data is being exchanged are not dispatched meanwhile.
#pragma once

#include "platform/user/UserTypes.h"

// Whether UpdateData of this window is running.
bool AfxNotificationsLockedOut(HWND hWnd);
