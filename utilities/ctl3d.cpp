/*
 * The hooks ignore their arguments and return constants, touching no window.
 */
#include "utilities/ctl3d.h"

BOOL Ctl3DSubclassDialog(HWND, WORD)
{
    return FALSE;
}

int SubclassControl3D(HWND)
{
    return 0;
}

HBRUSH CtlColor3D(UINT, WPARAM, LPARAM, BOOL)
{
    return nullptr;
}
