// The internal-fault box of the shared library.
#pragma once

#include "platform/base/WinTypes.h"

// Shows the fault (code, source-file name cut at its first dot and upper-cased, line, module name or
// the default one) in a system-modal box after an error beep, and returns to the caller, which
// goes on (also after a fatal fault).
void ErrorBox(int code, LPCSTR sourceFile, int line, LPCSTR moduleName, BOOL fatal);
// Loads the box's texts from the library's resource instance (at library start-up).
void ErrorBoxLoadTexts();
