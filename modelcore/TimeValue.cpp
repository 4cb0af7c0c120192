/*
 * Keeps a time as separate fields and turns it into whole frames when asked. Constructors and
 * setters go through Normalize, which leaves minutes and seconds in 0 to 59 and the fraction below
 * 1, while Serialize stores and loads the fields as they are. Comparisons go field by field; frame
 * counts are worked out in double and clamped at the end. The reading functions settle ownership
 * with an owner flag and a table of shared slots, which the destructor also keeps up to date.
 */
#include "modelcore/TimeValue.h"

#include <cmath>
#include <limits>

#include "modelcore/UnclaimedTimes.h"

IMPLEMENT_SERIAL(TimeValue, CObject, 1)

const double TimeEpsilon = 1.0 / 36.0;

namespace {

// Frames of a fraction of a second, before truncation.
double FractionFrames(double fraction)
{
    // Half a frame is added so that truncation lands on the intended frame: 5/18 gives 5.5 and
    // then 5, even when single precision made the fraction slightly smaller.
    return (fraction + TimeEpsilon) * FramesPerSecond;
}

// The frame number in floating point, so that no input overflows on the way.
double ExactFrames(LONG hours, LONG minutes, LONG seconds, double fraction)
{
    double wholeSeconds = (double(hours) * 60.0 + minutes) * 60.0 + seconds;
    // Only the fraction is truncated, since the whole seconds are exact: 0:01:02 with 5/18 gives
    // 62 * 18 + 5 = 1121.
    return wholeSeconds * FramesPerSecond + std::trunc(FractionFrames(fraction));
}

LONG ClampToLong(double value)
{
    // The test is negated so that NaN ends here too; converting NaN or an out-of-range double to
    // LONG would be undefined.
    if (!(value > double(std::numeric_limits<LONG>::min())))
        return std::numeric_limits<LONG>::min();
    if (value >= double(std::numeric_limits<LONG>::max()))
        return std::numeric_limits<LONG>::max();
    return LONG(value);
}

// Floor division and the matching non-negative remainder.
void Carry(long long& high, long long& low, long long base)
{
    // Division truncates towards zero, so a negative remainder must borrow: -1 frames at base 18
    // gives quotient 0 and remainder -1, corrected to 17 frames and a carry of -1.
    long long quotient = low / base;
    long long remainder = low % base;
    if (remainder < 0) {
        remainder += base;
        --quotient;
    }
    high += quotient;
    low = remainder;
}

} // namespace

TimeValue::TimeValue(LONG hours, LONG minutes, LONG seconds, LONG frames)
{
    Normalize(hours, minutes, seconds, frames);
}

TimeValue::TimeValue(LONG hours, LONG minutes, LONG seconds)
{
    Normalize(hours, minutes, seconds, 0);
}

TimeValue::TimeValue(const TimeValue& other)
    : CObject()
    , m_nHours(other.m_nHours)
    , m_nMinutes(other.m_nMinutes)
    , m_nSeconds(other.m_nSeconds)
    , m_dFraction(other.m_dFraction)
{
}

TimeValue::~TimeValue()
{
    // Drops the table's entry for this address, so that the end of a load cannot free the time a
    // second time.
    ForgetUnclaimedTime(this);
}

TimeValue& TimeValue::operator=(const TimeValue& other)
{
    // The owner flag is left alone, because it tells who holds this object and is not part of the
    // time's value.
    m_nHours = other.m_nHours;
    m_nMinutes = other.m_nMinutes;
    m_nSeconds = other.m_nSeconds;
    m_dFraction = other.m_dFraction;
    return *this;
}

BOOL TimeValue::Set(LONG hours, LONG minutes, LONG seconds, LONG frames)
{
    return Normalize(hours, minutes, seconds, frames);
}

BOOL TimeValue::Set(LONG hours, LONG minutes, LONG seconds)
{
    return Normalize(hours, minutes, seconds, 0);
}

BOOL TimeValue::SetSeconds(LONG seconds)
{
    return Normalize(0, 0, seconds, 0);
}

BOOL TimeValue::SetFrames(LONG frames)
{
    return Normalize(0, 0, 0, frames);
}

BOOL TimeValue::Normalize(LONG hours, LONG minutes, LONG seconds, LONG frames)
{
    long long h = hours;
    long long m = minutes;
    long long s = seconds;
    long long f = frames;
    // The smallest unit goes first, because each carry feeds the next: 59 seconds and 20 frames
    // become 60 seconds and 2 frames, then 1 minute, 0 seconds and 2 frames.
    Carry(s, f, FramesPerSecond);
    Carry(m, s, 60);
    Carry(h, m, 60);
    // Hours keep plain 32-bit arithmetic: a carry past the top wraps, and then counts as negative.
    LONG wrappedHours = LONG(static_cast<unsigned long long>(h) & 0xFFFFFFFFu);
    // After the carries only the hours can be negative, so their sign is that of the whole time.
    // Minus one frame arrives here as -1:59:59 and frame 17, and becomes zero.
    if (wrappedHours < 0) {
        wrappedHours = 0;
        m = 0;
        s = 0;
        f = 0;
    }
    m_nHours = wrappedHours;
    m_nMinutes = LONG(m);
    m_nSeconds = LONG(s);
    m_dFraction = double(f) / FramesPerSecond;
    return TRUE;
}

TimeValue& TimeValue::StepBack()
{
    if (m_nHours == 0 && m_nMinutes == 0 && m_nSeconds == 0 && m_dFraction == 0.0)
        return *this;
    // On frame 0 this passes -1 and lets Normalize borrow: 0:01:00 becomes 0:00:59, frame 17.
    Normalize(m_nHours, m_nMinutes, m_nSeconds, GetFrameInSecond() - 1);
    return *this;
}

BOOL TimeValue::operator<(const TimeValue& other) const
{
    if (m_nHours != other.m_nHours)
        return m_nHours < other.m_nHours;
    if (m_nMinutes != other.m_nMinutes)
        return m_nMinutes < other.m_nMinutes;
    if (m_nSeconds != other.m_nSeconds)
        return m_nSeconds < other.m_nSeconds;
    return m_dFraction < other.m_dFraction;
}

BOOL TimeValue::operator<=(const TimeValue& other) const
{
    if (m_nHours != other.m_nHours)
        return m_nHours < other.m_nHours;
    if (m_nMinutes != other.m_nMinutes)
        return m_nMinutes < other.m_nMinutes;
    if (m_nSeconds != other.m_nSeconds)
        return m_nSeconds < other.m_nSeconds;
    return m_dFraction <= other.m_dFraction;
}

BOOL TimeValue::operator>(const TimeValue& other) const
{
    return other < *this;
}

BOOL TimeValue::operator>=(const TimeValue& other) const
{
    return other <= *this;
}

BOOL TimeValue::IsSameAs(const TimeValue& other) const
{
    // Fractions are compared exactly, without TimeEpsilon, so a time reloaded from single
    // precision can differ from the stored one although both give the same frame.
    return m_nHours == other.m_nHours && m_nMinutes == other.m_nMinutes && m_nSeconds == other.m_nSeconds
        && m_dFraction == other.m_dFraction;
}

TimeValue TimeValue::Add(const TimeValue& a, const TimeValue& b)
{
    // Hours are added unsigned so that an overflow wraps instead of being undefined; Normalize
    // then turns a negative result into zero.
    return TimeValue(LONG(unsigned(a.m_nHours) + unsigned(b.m_nHours)), a.m_nMinutes + b.m_nMinutes,
        a.m_nSeconds + b.m_nSeconds, a.GetFrameInSecond() + b.GetFrameInSecond());
}

TimeValue TimeValue::Subtract(const TimeValue& a, const TimeValue& b)
{
    return TimeValue(LONG(unsigned(a.m_nHours) - unsigned(b.m_nHours)), a.m_nMinutes - b.m_nMinutes,
        a.m_nSeconds - b.m_nSeconds, a.GetFrameInSecond() - b.GetFrameInSecond());
}

LONG TimeValue::FrameDistance(const TimeValue& a, const TimeValue& b)
{
    // The difference is taken before clamping, so two times beyond the 32-bit range still give
    // their true distance if that fits.
    double distance = std::fabs(ExactFrames(a.m_nHours, a.m_nMinutes, a.m_nSeconds, a.m_dFraction)
        - ExactFrames(b.m_nHours, b.m_nMinutes, b.m_nSeconds, b.m_dFraction));
    return ClampToLong(distance);
}

LONG TimeValue::GetFrames() const
{
    return ClampToLong(ExactFrames(m_nHours, m_nMinutes, m_nSeconds, m_dFraction));
}

LONG TimeValue::GetFrameInSecond() const
{
    return ClampToLong(std::trunc(FractionFrames(m_dFraction)));
}

void TimeValue::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_nHours << m_nMinutes << m_nSeconds << float(m_dFraction);
        return;
    }
    LONG hours = 0;
    LONG minutes = 0;
    LONG seconds = 0;
    float fraction = 0.0f;
    ar >> hours >> minutes >> seconds >> fraction;
    // A fraction that is not finite becomes NAN, which fails both comparisons of the negated range
    // test and so fails the load. The fields are assigned only after this test, so a rejected time
    // leaves the object unchanged.
    double frames = std::isfinite(fraction) ? ExactFrames(hours, minutes, seconds, fraction) : NAN;
    if (!(frames >= double(std::numeric_limits<LONG>::min())
            && frames <= double(std::numeric_limits<LONG>::max())))
        AfxThrowArchiveException(CArchiveException::generic);
    m_nHours = hours;
    m_nMinutes = minutes;
    m_nSeconds = seconds;
    m_dFraction = fraction;
}

TimeValue* TimeValue::ReadFrom(CArchive& ar)
{
    return static_cast<TimeValue*>(ar.ReadObject(RUNTIME_CLASS(TimeValue)));
}

TimeValue* TimeValue::ReadOwned(CArchive& ar)
{
    TimeValue* time = ReadFrom(ar);
    if (time) {
        // The archive can return one object for several references; the flag stops a second owner,
        // which would otherwise delete it again.
        if (time->m_bOwned)
            AfxThrowArchiveException(CArchiveException::badIndex);
        time->m_bOwned = true;
        ForgetUnclaimedTime(time);
    }
    return time;
}

BOOL TimeValue::Claim()
{
    if (m_bOwned)
        return FALSE;
    m_bOwned = true;
    ForgetUnclaimedTime(this);
    return TRUE;
}

void TimeValue::ReadShared(CArchive& ar, TimeValue*& slot)
{
    // Counted before the read: growth means this read loaded something new, and only then may a
    // table entry be started. Otherwise the slot joins an existing entry, if there is one.
    const size_t known = ar.GetLoadedCount();
    slot = ReadFrom(ar);
    if (!slot || slot->m_bOwned)
        return;
    if (ar.GetLoadedCount() > known)
        ShareLoadedTime(ar, &slot);
    else
        ShareTime(&slot);
}

void TimeValue::Share(TimeValue*& slot)
{
    ShareTime(&slot);
}

void TimeValue::Unshare(TimeValue*& slot)
{
    UnshareTime(&slot);
}
