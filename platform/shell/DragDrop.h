// Files dropped on windows: WM_DROPFILES with an HDROP (a DROPFILES block followed by the
// zero-separated file names and a final zero), for windows with WS_EX_ACCEPTFILES.
#pragma once

#include "platform/base/WinTypes.h"

struct DROPFILES {
    DWORD pFiles; // offset of the file list
    POINT pt; // drop point in the client coordinates of the window
    BOOL fNC;
    BOOL fWide;
};

void DragAcceptFiles(HWND window, BOOL accept);
// index 0xFFFFFFFF answers the number of files; a null buffer the length of one name.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
BOOL DragQueryPoint(HDROP drop, LPPOINT point);
void DragFinish(HDROP drop);

#define DragQueryFileA DragQueryFile
