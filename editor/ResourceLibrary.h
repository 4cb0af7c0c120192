// The first step of the editor's start-up: the resource library named by the program's own string 1
// becomes the module the framework loads every resource from by id. It stays loaded until the
// program ends.
#pragma once

#include "platform/base/WinTypes.h"

struct ResourceInstances {
    // The resource library: the framework's and the shared library's resource module.
    HINSTANCE resources = nullptr;
    // The program's own module, under which the shared library registers its window classes.
    HINSTANCE windowClasses = nullptr;
};

// FALSE, after a message box with the program's own string 2 (no library name) or 3 (the library
// could not be loaded), when start-up cannot go on.
BOOL LoadResourceLibrary(HINSTANCE programInstance, ResourceInstances& instances);
