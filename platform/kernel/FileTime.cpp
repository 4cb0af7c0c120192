/*
 * Turns a count of 100-nanosecond ticks from 1601 into calendar fields by way of Unix
 * milliseconds, dropping what is finer than a millisecond.
 */
#include "platform/kernel/FileTime.h"

#include "platform/base/Clock.h"
#include "platform/base/ClockInternal.h"
#include "platform/base/LastError.h"

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime)
{
    if (!fileTime || !systemTime || (fileTime->dwHighDateTime & 0x80000000)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    constexpr int64_t MillisecondsFrom1601To1970 = 11644473600000LL;
    // A count of 116444736000000000 ticks comes out as 0, the start of 1970.
    int64_t ticks = int64_t((uint64_t(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime);
    *systemTime = platform::SystemTimeFromUnixMilliseconds(ticks / 10000 - MillisecondsFrom1601To1970);
    return TRUE;
}
