/*
 * Construction and destruction send matching +1 and -1 calls to the application object, and
 * nothing happens when there is none.
 */
#include "platform/framework/CWaitCursor.h"

#include "platform/framework/CWinApp.h"

CWaitCursor::CWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
}

CWaitCursor::~CWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
}

void CWaitCursor::Restore()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(0);
}
