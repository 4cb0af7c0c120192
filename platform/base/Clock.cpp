/*
 * Answers the Windows time calls from one replaceable time source, with the host's real clock as
 * the fallback. GetTickCount, GetSystemTime, GetLocalTime and Sleep go through platform::Clock(),
 * so a source installed with SetClockSource changes them together. The two calendar calls pass
 * Unix milliseconds to one conversion routine that uses integer arithmetic alone.
 */
#include "platform/base/Clock.h"
#include "platform/base/ClockInternal.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {

namespace {

    class RealClock final : public ClockSource {
    public:
        uint64_t Milliseconds() override
        {
            // A steady clock keeps the count from jumping when the host's date is changed.
            auto elapsed = std::chrono::steady_clock::now() - m_start;
            return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
        }
        int64_t UnixMilliseconds() override
        {
            auto now = std::chrono::system_clock::now().time_since_epoch();
            return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
        }
        int LocalOffsetMinutes() override
        {
            std::time_t now = std::time(nullptr);
            std::tm local {};
            localtime_r(&now, &local);
            return int(local.tm_gmtoff / 60);
        }
        void Sleep(DWORD milliseconds) override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        }

    private:
        std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    };

    // Not owned: an installed source must stay alive until it is replaced.
    ClockSource* g_clock = nullptr;

} // namespace

ClockSource& HostClock()
{
    static RealClock clock;
    return clock;
}

ClockSource* SetClockSource(ClockSource* source)
{
    ClockSource* previous = g_clock;
    g_clock = source;
    // Never null, so the answer can be passed back later to restore the earlier state.
    return previous ? previous : &HostClock();
}

ClockSource& Clock()
{
    return g_clock ? *g_clock : HostClock();
}

SYSTEMTIME SystemTimeFromUnixMilliseconds(int64_t unixMs)
{
    int64_t ms = unixMs % 1000;
    int64_t seconds = unixMs / 1000;
    // Division truncates towards zero, so times before 1970 borrow from the next unit: -1 ms
    // becomes second -1 plus 999 ms, then day -1 plus 86399 s, which is 1969-12-31 23:59:59.999.
    if (ms < 0) {
        ms += 1000;
        --seconds;
    }
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil-from-days (Howard Hinnant's algorithm).
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t day = doy - (153 * mp + 2) / 5 + 1;
    // Months count from March here, which puts the leap day last; January and February therefore
    // belong to the next year.
    int64_t month = mp < 10 ? mp + 3 : mp - 9;
    int64_t year = yoe + era * 400 + (month <= 2);
    SYSTEMTIME t {};
    t.wYear = WORD(year);
    t.wMonth = WORD(month);
    t.wDay = WORD(day);
    // 11 is 4 + 7, which keeps the sum positive before 1970: day -1 gives 10 % 7 = 3, a Wednesday.
    t.wDayOfWeek = WORD(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday (4)
    t.wHour = WORD(rest / 3600);
    t.wMinute = WORD(rest / 60 % 60);
    t.wSecond = WORD(rest % 60);
    t.wMilliseconds = WORD(ms);
    return t;
}

} // namespace platform

DWORD GetTickCount()
{
    // The cut to 32 bits makes the count wrap after about 49.7 days.
    return DWORD(platform::Clock().Milliseconds());
}

void GetSystemTime(LPSYSTEMTIME time)
{
    if (time)
        *time = platform::SystemTimeFromUnixMilliseconds(platform::Clock().UnixMilliseconds());
}

void GetLocalTime(LPSYSTEMTIME time)
{
    if (!time)
        return;
    auto& clock = platform::Clock();
    *time = platform::SystemTimeFromUnixMilliseconds(
        clock.UnixMilliseconds() + int64_t(clock.LocalOffsetMinutes()) * 60000);
}

void Sleep(DWORD milliseconds)
{
    platform::Clock().Sleep(milliseconds);
}
