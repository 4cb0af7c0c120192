// The framework's own support of its dialogs: control notifications to a window whose data is
// being exchanged are not dispatched meanwhile, and the modal loops of dialog boxes offer their
// messages to the framework's pre-translation.
#pragma once

#include "platform/user/UserTypes.h"

// Whether UpdateData of this window is running.
bool AfxNotificationsLockedOut(HWND hWnd);
// Installs, once per thread, the WH_MSGFILTER hook that runs WalkPreTranslateTree for the
// messages of a dialog box's modal loop.
void AfxEnsureDialogMessageFilter();
