// Conversions of file times (100-nanosecond intervals since 1601-01-01 UTC).
#pragma once

#include "platform/base/WinTypes.h"

// FALSE for times the platform cannot express (the high bit set).
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
