// The module the framework loads resources from by id.
#pragma once

#include "platform/base/WinTypes.h"

// The module set by AfxSetResourceHandle, or the executable when none was set.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);

// Loads string nID from the resource handle, falling back to the executable's own strings; answers
// its length (0 when missing). The buffer holds at most nMaxBuf - 1 characters and a terminator.
int AfxLoadString(UINT nID, LPSTR lpszBuf, UINT nMaxBuf);
