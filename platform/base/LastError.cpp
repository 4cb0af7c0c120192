/*
 * Keeps one error code per thread, starting at 0, through thread_local.
 */
#include "platform/base/LastError.h"

namespace {
thread_local DWORD g_lastError = 0;
}

DWORD GetLastError()
{
    return g_lastError;
}
void SetLastError(DWORD error)
{
    g_lastError = error;
}
