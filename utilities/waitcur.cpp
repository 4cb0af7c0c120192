/*
 * Shows the wait cursor while a nesting count is above zero. WaitCursorInit has to run first,
 * because SetCursor with a null handle removes the cursor.
 */
#include "utilities/waitcur.h"

#include "platform/win32.h"

namespace {

HCURSOR g_waitCursor = nullptr;
HCURSOR g_previousCursor = nullptr;
int g_level = 0;
int g_starts = 0;

} // namespace

void WaitCursorInit()
{
    g_waitCursor = LoadCursor(nullptr, IDC_WAIT);
    g_level = 0;
    ++g_starts;
}

void WaitCursorTerm()
{
    --g_starts;
}

void WaitCursorBegin()
{
    bool outermost = g_level <= 0;
    g_level = outermost ? 1 : g_level + 1;
    HCURSOR replaced = SetCursor(g_waitCursor);
    if (outermost)
        g_previousCursor = replaced;
}

void WaitCursorEnd()
{
    // An unmatched end changes no cursor and keeps the count at zero.
    if (g_level <= 0) {
        g_level = 0;
        return;
    }
    if (--g_level == 0)
        SetCursor(g_previousCursor);
}

void WaitCursorStep() { }
