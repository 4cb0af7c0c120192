// The library's start and stop: the process-wide resources (handle table, brushes and fonts,
// error-box texts, bitmap cache, custom control classes, wait cursor, menu check marks, common
// controls, language font), made by the first of nested starts and released by the last stop.
#pragma once

#include "platform/base/WinTypes.h"
#include "utilities/listman.h"

// 1 on success; 0 when the bitmap cache or a control class cannot be made, after undoing what the
// start had made, so that a later start begins afresh.
int LibStartup();
// Undoes the start when the last of the nested starts stops; a stop without a start does nothing.
void LibShutdown();
// Starts not yet stopped.
int LibStartCount();
// The library's bitmap cache (0 while the library is not started).
HLIST LibGetBitmapCache();

// Registers the framework's control classes in order under the window-class instance, stopping at
// the first failure (the classes registered before it stay); whether all were registered.
BOOL RegisterControlClasses();
void UnregisterControlClasses();
