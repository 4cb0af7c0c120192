// What the shared library takes from the shared UI framework: the host's two instance handles and
// the framework's custom control window classes, which the library's start registers and its stop
// unregisters. The framework's library context hands the classes over (LibContextInit).
#pragma once

#include "platform/base/WinTypes.h"

// The module the library loads its strings, bitmaps, cursors and dialog templates from: the
// framework's resource instance, which the host makes its resource library.
HINSTANCE LibGetResourceInstance();

// The instance under which the library's start registers the custom control classes; the host sets
// it before it initialises the library context.
void LibSetClassInstance(HINSTANCE instance);
HINSTANCE LibGetClassInstance();

// One custom control class: its register operation (non-zero on success; some classes register
// under the resource instance whatever instance is passed) and its unregister operation.
struct LibControlClass {
    LPCSTR name;
    BOOL (*Register)(HINSTANCE classInstance);
    void (*Unregister)(HINSTANCE classInstance);
};

// The classes in registration order, ended by an entry without a register operation; null for none.
// The table must outlive the library's use of it.
void LibSetControlClasses(const LibControlClass* classes);
const LibControlClass* LibGetControlClasses();
