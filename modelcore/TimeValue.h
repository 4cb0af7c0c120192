// The model's time code: hours, minutes, seconds and a fraction of a second, counted in whole
// frames of the program-wide frame rate.
#pragma once

#include "platform/framework.h"

// One rate for every show. The playback window advances one frame per 55 ms timer tick, so
// shows keep their stated durations at 18 frames per second (55.6 ms per frame); TimeEpsilon
// is then half a frame.
constexpr LONG FramesPerSecond = 18;
// Added to a fraction before it is turned into frames, so a fraction made from frames (or its
// single-precision stored copy) reads back as the same whole frame.
extern const double TimeEpsilon;

class TimeValue : public CObject {
    DECLARE_SERIAL(TimeValue)
public:
    TimeValue() = default;
    // Normalised.
    TimeValue(LONG hours, LONG minutes, LONG seconds, LONG frames);
    TimeValue(LONG hours, LONG minutes, LONG seconds);
    // Copies the fields as they are.
    TimeValue(const TimeValue& other);
    TimeValue& operator=(const TimeValue& other);
    ~TimeValue() override;

    // Each setter normalises and answers 1.
    BOOL Set(LONG hours, LONG minutes, LONG seconds, LONG frames);
    BOOL Set(LONG hours, LONG minutes, LONG seconds);
    BOOL SetSeconds(LONG seconds);
    BOOL SetFrames(LONG frames);
    // Carries frames into seconds, seconds into minutes and minutes into hours; a negative time
    // becomes 0:00:00.
    BOOL Normalize(LONG hours, LONG minutes, LONG seconds, LONG frames);
    // One frame earlier; zero stays zero.
    TimeValue& StepBack();

    BOOL operator<(const TimeValue& other) const;
    BOOL operator<=(const TimeValue& other) const;
    BOOL operator>(const TimeValue& other) const;
    BOOL operator>=(const TimeValue& other) const;
    // All four fields equal.
    BOOL IsSameAs(const TimeValue& other) const;

    // Field by field, with the frames within the seconds added or subtracted; normalised.
    static TimeValue Add(const TimeValue& a, const TimeValue& b);
    static TimeValue Subtract(const TimeValue& a, const TimeValue& b);
    static LONG FrameDistance(const TimeValue& a, const TimeValue& b);

    // The frame number; a time too large for 32 bits answers the nearest 32-bit value.
    LONG GetFrames() const;
    // The frame within the second.
    LONG GetFrameInSecond() const;

    LONG GetHours() const { return m_nHours; }
    LONG GetMinutes() const { return m_nMinutes; }
    LONG GetSeconds() const { return m_nSeconds; }
    double GetFraction() const { return m_dFraction; }

    // 16 bytes: hours, minutes, seconds as int32 and the fraction as a float. Loaded as stored;
    // a time whose frame number does not fit in 32 bits fails the load.
    void Serialize(CArchive& ar) override;
    // Reads an object reference that must be a TimeValue (or null).
    static TimeValue* ReadFrom(CArchive& ar);
    // The same for a holder that owns the time it reads: a time the stream hands to two owners
    // fails the load.
    static TimeValue* ReadOwned(CArchive& ar);
    // For a holder other than an item that owns the time it read (a list that owns its elements):
    // takes the time and answers 1; answers 0, taking nothing, when the time has an owner already.
    BOOL Claim();
    // For a holder that shares the time it reads without owning it. A time the load made that no
    // owner claims lives while a holder's slot points at it: it goes at the end of the load that
    // read it when none does any more, or else with the last holder that shares it.
    static void ReadShared(CArchive& ar, TimeValue*& slot);
    // The slot of a sharing holder now points at another time, which it then shares too.
    static void Share(TimeValue*& slot);
    // The sharing holder goes: what only its slot still shared is freed.
    static void Unshare(TimeValue*& slot);

private:
    // Set once a holder took the time from an archive.
    bool m_bOwned = false;

    LONG m_nHours = 0;
    LONG m_nMinutes = 0;
    LONG m_nSeconds = 0;
    double m_dFraction = 0.0;
};
