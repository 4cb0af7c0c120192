// The platform's own side of Clock.h, for its areas and its tests only; clients use the API
// that Clock.h declares.
#pragma once

#include "platform/base/Clock.h"

namespace platform {

class ClockSource {
public:
    virtual ~ClockSource() = default;
    // Milliseconds since the clock started; monotonic.
    virtual uint64_t Milliseconds() = 0;
    // Wall-clock time in milliseconds since 1970-01-01 UTC.
    virtual int64_t UnixMilliseconds() = 0;
    // Offset of local time from UTC, in minutes.
    virtual int LocalOffsetMinutes() = 0;
    virtual void Sleep(DWORD milliseconds) = 0;
};

// The host's real clock (the default).
ClockSource& HostClock();

// A clock that moves only when told to: Sleep advances it; starts at 2000-01-01 00:00 UTC.
class VirtualClock final : public ClockSource {
public:
    uint64_t Milliseconds() override { return m_now; }
    int64_t UnixMilliseconds() override { return m_epochStart + int64_t(m_now); }
    int LocalOffsetMinutes() override { return 0; }
    void Sleep(DWORD milliseconds) override { m_now += milliseconds; }
    void Advance(uint64_t milliseconds) { m_now += milliseconds; }

private:
    uint64_t m_now = 0;
    int64_t m_epochStart = 946684800000LL;
};

// Installs the clock everything reads; nullptr restores the host clock. Answers the previous one.
ClockSource* SetClockSource(ClockSource* source);
ClockSource& Clock();

// Converts Unix milliseconds to a SYSTEMTIME (proleptic Gregorian, UTC).
SYSTEMTIME SystemTimeFromUnixMilliseconds(int64_t unixMs);

} // namespace platform
