// What the shared library calls in the shared UI framework: the host's instance handles and the
// register and unregister operations of the framework's custom control window classes.
#pragma once

#include "platform/base/WinTypes.h"

// The record a host fills once at start-up (the framework defines it).
struct LibInitInfo;

// The host calls it once, before the library starts; answers 1.
int LibContextInit(LibInitInfo* info);
// The module the library loads its strings, bitmaps, cursors and dialog templates from: the
// framework's resource instance, which the host makes its resource library.
HINSTANCE LibGetResourceInstance();

// Non-zero when the class was registered. The instance is the one the host asked window classes to
// be registered under; some classes register under the resource instance whatever is passed.
BOOL RegisterTabCtlClass(HINSTANCE classInstance);
BOOL RegisterMoreBtnClass(HINSTANCE classInstance);
BOOL RegisterUnitNumBoxClass(HINSTANCE classInstance);
BOOL RegisterSliderClass(HINSTANCE classInstance);
BOOL RegisterScrollSliderClass(HINSTANCE classInstance);
BOOL RegisterCircleClass(HINSTANCE classInstance);
BOOL RegisterArcballClass();

void UnregisterTabCtlClass(HINSTANCE classInstance);
BOOL UnregisterMoreBtnClass(HINSTANCE classInstance);
BOOL UnregisterUnitNumBoxClass(HINSTANCE classInstance);
BOOL UnregisterSliderClass(HINSTANCE classInstance);
BOOL UnregisterScrollSliderClass(HINSTANCE classInstance);
BOOL UnregisterCircleClass(HINSTANCE classInstance);
